#include "reports/HandoverWorkbook.h"

#include "core/ModCommon.h"
#include "core/ProgramFolder.h"
#include "office/OfficeAutomation.h"
#include "office/Workbook.h"
#include "reports/HandoverSheet.h"
#include "sheet/SpreadGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QRect>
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

void fill(Worksheet& ws, SpreadGrid& sheet, const QString& agencyName, const QDate& today) {
    using HandoverSheet::ColumnCount;
    ws.setText(1, 1, agencyName);
    ws.setText(2, 1, HandoverSheet::TitleText(today));
    ws.setText(3, 1, HandoverSheet::DateText(today));

    const int rows = sheet.maxRows();
    const int cols = sheet.maxCols();
    // The sheet's cells go through the clipboard as text: the workbook takes the texts and keeps the
    // template's own formats, which the copy only extends to rows added items push below them.
    QApplication::clipboard()->setText(sheet.blockAsTabText(QRect(1, 1, cols, rows)));
    // The sheet's own head texts replace the three written above.
    if (!OfficeAutomation::PasteClipboard(ws, 1, 1)) fail(QStringLiteral("the clipboard holds no sheet"));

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
