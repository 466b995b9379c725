#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class SpreadGrid;

// What the two record printouts share: a saved sheet layout loaded into a hidden grid and filled
// at fixed cells, then handed to the print preview; and a copy of a workbook template filled at the
// same cells and shown in the desktop's spreadsheet program.
namespace RecordSheet {

// A cell a record writes: row and column from 1, and its whole text.
struct Cell {
    int row = 0;
    int col = 0;
    QString text;
};

// Loads the layout (a path relative to the program folder) into the grid. A missing or unreadable
// file is reported to the user and answers false; the grid is left alone then.
bool LoadLayout(SpreadGrid& grid, const QString& layoutFile);
void Fill(SpreadGrid& grid, const QList<Cell>& cells);
// The record sheets' hand-over to the preview: "请先连接打印机。" without a printer, otherwise the
// print flags of a record sheet, the margins in inches and the modal preview. False when no preview
// was shown.
bool ShowPreview(SpreadGrid& grid, double top, double left, double right, double bottom);
// The preview command's answer to a failure.
void ShowPreviewFailure();
// Fills a copy of the workbook template (relative to the program folder) on its sheet "Sheet1"
// cell by cell and shows it. Any failure shows "错误号:"… and answers false; the template is never
// written.
bool WriteWorkbook(const QString& templateFile, const QString& copyName, const QList<Cell>& cells,
                   QString* copyPath = nullptr);
// Runs an Excel copy under the notice "正在导出…………" and the hourglass, both gone afterwards
// whatever happened.
void RunUnderExportNotice(const std::function<void()>& copy);

} // namespace RecordSheet

// The errand record's printout (layout Dat\wqb2.ss6) and Excel copy (template Dat\wqb2.dat), both
// from the value array of the editor's grids (ComDetailRecord, 115 strings).
namespace ComDetailPrint {

QString LayoutFile();   // "Dat\wqb2.ss6"
QString WorkbookFile(); // "Dat\wqb2.dat"

// The cells of a record in writing order: the header, the errand cells column by column (4 to 8)
// and within a column row by row (7 to 26), then the hand-over rows 28 to 32 and 34 to 37. Row 33
// is the layout's.
QList<RecordSheet::Cell> SheetCells(const QStringList& values);

// Writes the cells into a loaded print grid.
void FillPrintView(SpreadGrid& fpView, const QStringList& values);
// Checks for a printer and hands the grid to the print preview (modal).
bool DoPrint(SpreadGrid& fpView);
// The command "打印预览(&P)": printer check, layout into a hidden grid, the values, the preview.
// False when no preview was shown (no printer, no layout, a failure).
bool PreviewComDetail(const QStringList& values);
// Writes the Excel copy and shows it; false, after the "错误号:" message, on failure.
bool PrintForComDetail(const QStringList& values);
// The command "复制到Excel(&C)": PrintForComDetail under the export notice.
void CopyToExcel(const QStringList& values);

} // namespace ComDetailPrint
