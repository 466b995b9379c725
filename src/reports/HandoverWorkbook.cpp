#include "reports/HandoverWorkbook.h"

#include "core/ModCommon.h"
#include "core/ProgramFolder.h"
#include "office/OfficeAutomation.h"
#include "office/Workbook.h"
#include "reports/HandoverSheet.h"
#include "sheet/SpreadGrid.h"

#include <QFile>
#include <stdexcept>

namespace HandoverWorkbook {

namespace {

[[noreturn]] void fail(const QString& why) {
    throw std::runtime_error(why.toStdString());
}

// Rows the template's table holds; rows that added items push beyond it are formatted by the copy.
constexpr int TemplateTableEnd = 25;
constexpr double TableFontSize = 12;
constexpr double TableRowHeight = 20;
constexpr double TitleFontSize = 20;

// The block's rows `first` to `last` as a block of their own, with the merges that lie inside them.
WorkbookSheet rowsOf(const WorkbookSheet& block, int first, int last) {
    WorkbookSheet part;
    part.columnCount = block.columnCount;
    part.rowCount = last - first + 1;
    for (const auto& [at, cell] : block.cells)
        if (at.first >= first && at.first <= last) part.cells[{at.first - first + 1, at.second}] = cell;
    for (const Sheet::Range& m : block.merges)
        if (m.firstRow >= first && m.lastRow <= last)
            part.merges.push_back(
                {m.firstRow - first + 1, m.firstColumn, m.lastRow - first + 1, m.lastColumn});
    return part;
}

// Pastes the sheet's block over the template. The form's rows that stand where the template has
// them keep the template's formats and take the texts; the rows that added items brought or moved
// down take their formats from the sheet, as a paste of everything gives them, so that the foot
// does not wear the formats of the template rows it now covers. The sheet's merges come along.
void pasteOverTemplate(Worksheet& ws, const WorkbookSheet& block) {
    const int rows = block.rowCount;
    const int firstMoved = rows > HandoverSheet::TemplateRows
                               ? HandoverSheet::LastItemRow(HandoverSheet::TemplateRows) + 1
                               : rows + 1;
    const WorkbookSheet inPlace = rowsOf(block, 1, firstMoved - 1);
    for (int r = 1; r <= inPlace.rowCount; ++r)
        for (int c = 1; c <= inPlace.columnCount; ++c) {
            const Sheet::Cell* cell = inPlace.cell(r, c);
            if (cell && !cell->text.isEmpty())
                ws.setText(r, c, cell->text);
            else
                ws.clearValue(r, c);
        }
    for (const Sheet::Range& m : inPlace.merges)
        ws.merge(m);
    if (firstMoved <= rows) ws.paste(firstMoved, 1, rowsOf(block, firstMoved, rows));
    // The items are numbered with numbers, as a spreadsheet takes a number pasted as text.
    for (int r = HandoverSheet::HeadRows + 1; r <= HandoverSheet::LastItemRow(rows); ++r) {
        bool whole = false;
        const int number = ws.text(r, 1).toInt(&whole);
        if (whole) ws.setNumber(r, 1, number);
    }
}

void fill(Worksheet& ws, SpreadGrid& sheet, const QString& agencyName, const QDate& today) {
    using HandoverSheet::ColumnCount;
    ws.setText(1, 1, agencyName);
    ws.setText(2, 1, HandoverSheet::TitleText(today));
    ws.setText(3, 1, HandoverSheet::DateText(today));

    const int rows = sheet.maxRows();
    const int cols = sheet.maxCols();
    // The sheet goes through the clipboard as the grid copies it: texts, formats and merges.
    sheet.setSelection(1, 1, cols, rows);
    sheet.clipboardCopy();
    sheet.clearSelection();
    WorkbookSheet block;
    if (!OfficeAutomation::ClipboardBlock(block)) fail(QStringLiteral("the clipboard holds no sheet"));
    // The sheet's own head texts replace the three written above.
    pasteOverTemplate(ws, block);

    if (rows > HandoverSheet::TemplateRows) {
        const int tableEnd = rows - HandoverSheet::TableEndFromBottom;
        const Sheet::Range table{1, 1, tableEnd, cols};
        ws.setBorders(table, Sheet::borderFromWeight(Sheet::WeightThin));
        ws.setFontSize(table, TableFontSize);
        const Sheet::Range added{TemplateTableEnd + 1, 1, tableEnd, cols};
        ws.setHorizontalAlignment(added, Sheet::HAlign::Center);
        ws.setVerticalAlignment(added, Sheet::VAlign::Center);
        for (int r = 1; r <= tableEnd; ++r)
            ws.setRowHeight(r, TableRowHeight);
    }
    for (int r = 1; r <= 3; ++r)
        ws.merge({r, 1, r, ColumnCount});
    ws.merge({HandoverSheet::NameRow, HandoverSheet::NameCol, HandoverSheet::NameRow, ColumnCount});
    ws.setFontSize(Sheet::Range::cell(1, 1), TitleFontSize);
    ws.protect();
    if (!ws.setName(SheetName())) fail(QStringLiteral("the sheet cannot be renamed"));
}

} // namespace

QString TemplateFile() {
    return QStringLiteral("Dat\\ReadKJJJD.DAT");
}

QString SheetName() {
    return QStringLiteral("会计交接单");
}

QString Write(SpreadGrid& sheet, const QString& agencyName, const QDate& today) {
    OfficeAutomation::ExcelWorkbook excel;
    // The copy is named after the account set, as far as a file name has room for it.
    const QString client =
        ModCommon::LeftWhole(sheet.text(HandoverSheet::NameCol, HandoverSheet::NameRow).trimmed(), 60)
            .trimmed();
    const QString copyName = (client.isEmpty() ? QString() : client + u'_') + SheetName();
    if (!excel.openTemplate(ProgramFolder::path(TemplateFile()), copyName)) fail(excel.errorDescription());
    try {
        Worksheet* ws = excel.worksheet(QStringLiteral("Sheet1"));
        if (!ws) fail(excel.errorDescription());
        fill(*ws, sheet, agencyName, today);
        if (!excel.show()) fail(excel.errorDescription());
    } catch (...) {
        // A half-filled copy that nobody sees is no use to anyone.
        QFile::remove(excel.copyPath());
        throw;
    }
    return excel.copyPath();
}

} // namespace HandoverWorkbook
