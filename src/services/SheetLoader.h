#pragma once

#include "services/SheetContent.h"

#include <QString>
#include <QStringList>
#include <memory>

class Workbook;

// Reading whole sheets from workbook files for the grid: saved sheets (".ss6", a workbook of one
// sheet) and the import of one sheet of an Excel workbook.
namespace SheetLoader {

// Reads the first sheet of a saved sheet file. False, with the reason in *error, when the file is
// missing or not a workbook; content is left as it was then.
bool LoadSavedSheet(const QString& path, SheetContent& content, QString* error = nullptr);

// The import of an Excel sheet in three steps, each answering whether it succeeded. Every step
// appends a line to the log file given to open() (GB18030, CR LF); a log that cannot be written
// does not fail the import.
class ExcelImport {
public:
    ExcelImport();
    ~ExcelImport();
    bool open(const QString& path, const QString& logFile);
    // The sheet names in workbook order; false when no workbook is open.
    bool listSheets(QStringList& names, int& count);
    // Imports the sheet at the index (0 is the first) into content, replacing what it held.
    bool importSheet(int index, SheetContent& content);
    QString errorString() const { return error_; }

private:
    void log(const QString& text);
    std::unique_ptr<Workbook> book_;
    QString path_;
    QString logFile_;
    QString error_;
};

} // namespace SheetLoader
