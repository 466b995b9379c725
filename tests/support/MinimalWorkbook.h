#pragma once

#include <string>

// Writes a workbook of one sheet "Sheet1" whose sheet, shared-strings and styles parts are the bytes
// given (any bytes: the readers' tests put damaged ones in), inside an archive that is otherwise
// sound. False when the file cannot be written.
bool WriteMinimalWorkbook(const std::string& path, const std::string& sheetXml,
                          const std::string& sharedStrings, const std::string& styles);

// A sheet part holding the given <sheetData> children.
std::string SheetXml(const std::string& sheetData);
