#pragma once

#include "sheet/SpreadModel.h"
#include "sheet/WorkbookSheet.h"

#include <QString>
#include <QStringList>
#include <memory>

class SpreadGrid;
class Workbook;

// Reading whole sheets from workbook files for the grid: saved sheets (".ss6", a workbook whose first
// sheet is the layout) and the import of one sheet of an Excel workbook.
namespace SheetLoader {

// Reads the first sheet of a saved sheet file. False, with the reason in *error, when the file is
// missing or not a workbook; sheet is left as it was then.
bool LoadSavedSheet(const QString& path, WorkbookSheet& sheet, QString* error = nullptr);
// The same into a grid, replacing its layout and content; a failed load leaves the grid alone.
bool LoadSavedSheet(SpreadGrid& grid, const QString& path, QString* error = nullptr);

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
    // Imports the sheet at the index (0 is the first), replacing what sheet held.
    bool importSheet(int index, WorkbookSheet& sheet);
    // The same into a grid, replacing its content; a failed import leaves the grid alone.
    bool importSheet(int index, SpreadGrid& grid);
    QString errorString() const { return error_; }

private:
    void log(const QString& text);
    std::unique_ptr<Workbook> book_;
    QString path_;
    QString logFile_;
    QString error_;
};

} // namespace SheetLoader
