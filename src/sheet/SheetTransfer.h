#pragma once

#include "sheet/SpreadModel.h"
#include "sheet/WorkbookSheet.h"

#include <QByteArray>
#include <QString>

// Between the grid's own content and a sheet as plain values: what a saved sheet or an imported
// workbook sheet turns into in the grid, and the blocks the grid's copy puts on the clipboard.
namespace SheetTransfer {

// A workbook sheet as the grid takes it (margins in twips, header codes in the grid's own codes,
// thin black lines for every border style, hidden columns and rows at size 0).
SheetContent ToGridContent(const WorkbookSheet& sheet);
// The grid's cells as a block to paste into a workbook.
WorkbookSheet FromGridContent(const SheetContent& content);
// A block of a grid's model (1-based, inclusive) as a paste of everything brings it: every cell with the
// format it shows, merges that start inside the block cut to it.
WorkbookSheet BlockFromGrid(const SpreadModel& model, int col, int row, int col2, int row2);

// The clipboard format in which the grid's copy carries its block whole, beside the HTML and
// tab-separated text other programs paste.
QString BlockMimeType();
QByteArray EncodeBlock(const WorkbookSheet& block);
// False for data that is not such a block.
bool DecodeBlock(const QByteArray& data, WorkbookSheet& block);
// A workbook header or footer (&L &C &R, &P, &N, &"font,style", &nn, &B &I &U) in the grid's codes.
QString GridHeaderCodes(const QString& workbookCodes, const QString& sheetName = QString());

} // namespace SheetTransfer
