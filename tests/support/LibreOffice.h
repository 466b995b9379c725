#pragma once

#include <QString>
#include <QStringList>

// LibreOffice as the independent reader of the workbooks we write. Tests skip themselves when it
// is not installed.
namespace LibreOffice {

bool available();

// Converts the workbook to CSV (UTF-8, comma-separated) with a private profile below workFolder;
// the CSV files written, one per sheet when allSheets is set, else one for the first sheet.
// A conversion that fails is reported as a test failure and gives no file.
QStringList convertToCsv(const QString& workbook, const QString& workFolder, bool allSheets = false);

// The workbook as LibreOffice reads it and writes it again (.xlsx below workFolder), for reading back
// what a text export leaves out (merges); empty when the conversion failed.
QString resaved(const QString& workbook, const QString& workFolder);

// The first sheet's CSV, one line per row; empty when the conversion failed.
QStringList firstSheetRows(const QString& workbook, const QString& workFolder);

} // namespace LibreOffice
