#include "reports/HandoverSheet.h"

#include "sheet/SpreadGrid.h"

namespace HandoverSheet {

namespace {

struct FormRow {
    const char16_t* text[ColumnCount];
    double height;
};

// The form, row by row; a null text is an empty cell.
const FormRow Form[TemplateRows] = {
    {{u"会计代理公司名称"}, 28.85},
    {{u"2008年会计档案交接记录"}, 16.8},
    {{u"2008年4月10日"}, 16.8},
    {{u"客户名称:"}, 16.1},
    {{u"序号", u"会计档案名称", u"数量", u"备注"}, 16.1},
    {{u"1", u"总分类账"}, 14.7},
    {{u"2", u"现金日记账"}, 14},
    {{u"3", u"银行存款日记账"}, 14.7},
    {{u"4", u"明细分类账汇总"}, 14.7},
    {{u"5", u"会计报表"}, 16.1},
    {{u"6", u"纳税申报表"}, 16.8},
    {{u"7", u"增值税进项抵扣联"}, 16.8},
    {{u"8", u"综合申报密码"}, 16.1},
    {{u"9", u"个人所得税明细申报密码"}, 17.5},
    {{u"10", u"IC卡"}, 17.5},
    {{u"11", u"安装盘"}, 17.5},
    {{u"12", u"录入器"}, 16.1},
    {{u"13"}, 16.8},
    {{u"记账凭证", u"数量", u"记账凭证", u"数量"}, 17.5},
    {{u"一月", nullptr, u"七月"}, 15.4},
    {{u"二月", nullptr, u"八月"}, 15.4},
    {{u"三月", nullptr, u"九月"}, 18.9},
    {{u"四月", nullptr, u"十月"}, 16.8},
    {{u"五月", nullptr, u"十一月"}, 17.5},
    {{u"六月", nullptr, u"十二月"}, 16.1},
    {{u"移交人:", nullptr, u"接交人:"}, 16.1},
    {{}, 14},
    {{u"本表一式两份：公司一份、客户一份，双方须妥善保存。"}, 18.9},
};

const double ColumnWidths[ColumnCount] = {14.25, 25.25, 19.75, 21.87};
constexpr double AddedRowHeight = 16.8;

} // namespace

void BuildTemplate(SpreadGrid& sheet) {
    sheet.setReDraw(false);
    sheet.setMaxRows(0);
    sheet.setMaxCols(ColumnCount);
    sheet.setMaxRows(TemplateRows);
    sheet.setColHeadersShow(false);
    sheet.setRowHeadersShow(false);
    for (int c = 1; c <= ColumnCount; ++c)
        sheet.setColWidth(c, ColumnWidths[c - 1]);
    for (int r = 1; r <= TemplateRows; ++r) {
        const FormRow& row = Form[r - 1];
        for (int c = 1; c <= ColumnCount; ++c)
            if (row.text[c - 1]) sheet.setText(c, r, QString::fromUtf16(row.text[c - 1]));
        sheet.setRowHeight(r, row.height);
    }
    for (int r = 1; r <= 3; ++r)
        sheet.addCellSpan(1, r, ColumnCount, 1);
    sheet.addCellSpan(NameCol, NameRow, ColumnCount - NameCol + 1, 1);
    sheet.addCellSpan(1, TemplateRows, ColumnCount, 1);
    // The head is the program's to fill; the title lines stand centred.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= ColumnCount; ++c) {
            sheet.setLock(c, r, true);
            sheet.setHAlign(c, r, Qt::AlignHCenter);
        }
    sheet.setReDraw(true);
}

QString TitleText(const QDate& day) {
    return QString::number(day.year()) + QStringLiteral("年会计档案交接记录");
}

QString DateText(const QDate& day) {
    return QStringLiteral("%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day());
}

void FillHead(SpreadGrid& sheet, const QString& agencyName, const QDate& today) {
    sheet.setReDraw(false);
    sheet.setText(1, 1, agencyName);
    sheet.setFontSize(1, 1, 16);
    sheet.setFontBold(1, 1, true);
    sheet.setText(1, 2, TitleText(today));
    sheet.setText(1, 3, DateText(today));
    for (int c = 1; c <= sheet.maxCols(); ++c) {
        sheet.setLock(c, TitleRow, false);
        sheet.setLock(c, NameRow, true);
    }
    sheet.setHAlign(-1, -1, Qt::AlignHCenter);
    for (int r = 2; r <= sheet.maxRows(); ++r)
        for (int c = 1; c <= sheet.maxCols(); ++c)
            sheet.setFontSize(c, r, 10);
    sheet.setReDraw(true);
}

void AddItemRow(SpreadGrid& sheet) {
    const int rows = sheet.maxRows() + 1;
    sheet.setMaxRows(rows);
    const int row = LastItemRow(rows);
    sheet.insertRows(row);
    sheet.setText(1, row, QString::number(row - HeadRows));
    sheet.setRowHeight(row, AddedRowHeight);
    for (int c = 1; c <= sheet.maxCols(); ++c)
        sheet.setHAlign(c, row, Qt::AlignHCenter);
}

bool RemoveItemRow(SpreadGrid& sheet) {
    const int rows = sheet.maxRows();
    if (rows <= TemplateRows) return false;
    sheet.deleteRows(LastItemRow(rows));
    sheet.setMaxRows(rows - 1);
    return true;
}

} // namespace HandoverSheet
