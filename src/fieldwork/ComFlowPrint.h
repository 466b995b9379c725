#pragma once

#include "fieldwork/ComDetailPrint.h"

#include <QList>
#include <QString>
#include <QStringList>

class SpreadGrid;

// The process record's printout (layout Dat\wqb1.ss6) and Excel copy (template Dat\wqb1.dat), both
// from the value array of the editor's screen (ComFlowRecord, 202 strings).
namespace ComFlowPrint {

QString LayoutFile();   // "Dat\wqb1.ss6"
QString WorkbookFile(); // "Dat\wqb1.dat"

// The cells of a record in writing order: the header, the step cells family by family and within a
// family step by step (rows 7 to 38; column 6 is the layout's), then the footer of row 39.
QList<RecordSheet::Cell> SheetCells(const QStringList& values);

// Writes the cells into a loaded print grid.
void FillPrintView(SpreadGrid& fpView, const QStringList& values);
// Checks for a printer and hands the grid to the print preview (modal).
bool DoPrint(SpreadGrid& fpView);
// The command "打印预览(&P)": printer check, layout into a hidden grid, the values, the preview.
// False when no preview was shown.
bool PreviewComFlow(const QStringList& values);
// Writes the Excel copy and shows it; with showPreview also the print preview of the filled sheet.
// False, after the "错误号:" message, on failure.
bool PrintForComDetail(const QStringList& values, bool showPreview = false);
// The command "复制到Excel(&C)": PrintForComDetail(values, false) under the export notice.
void CopyToExcel(const QStringList& values);

} // namespace ComFlowPrint
