#include "fieldwork/ComFlowPrint.h"

#include "core/ModCommon.h"
#include "core/Seams.h"
#include "fieldwork/ComFlowRecord.h"
#include "office/SheetLoader.h"
#include "sheet/SpreadGrid.h"
#include "sheet/frmPrintPreview.h"

namespace ComFlowPrint {

using RecordSheet::Cell;

namespace {
// Process-sheet columns of the six attribute families; column 6 between them is the layout's.
constexpr int FamilyColumns[ComFlowRecord::FamilyCount] = {3, 4, 5, 7, 8, 9};
constexpr double TwipsPerInch = 1440;
} // namespace

QString LayoutFile() {
    return QStringLiteral("Dat\\wqb1.ss6");
}
QString WorkbookFile() {
    return QStringLiteral("Dat\\wqb1.dat");
}

QList<Cell> SheetCells(const QStringList& values) {
    const auto v = [&](int index) { return values.value(index); };
    QList<Cell> cells{
        {3, 1, QStringLiteral("单位名称：") + v(0)}, {3, 5, QStringLiteral("联系电话：") + v(3)},
        {4, 1, QStringLiteral("联系人：") + v(1)},   {4, 5, QStringLiteral("主营业务：") + v(4)},
        {5, 1, QStringLiteral("收费情况：") + v(2)}, {5, 5, QStringLiteral("合同签定日期：") + v(5)},
    };
    for (int f = 0; f < ComFlowRecord::FamilyCount; ++f)
        for (int s = 1; s <= ComFlowRecord::StepCount; ++s)
            cells.append({6 + s, FamilyColumns[f], v(ComFlowRecord::MatrixValue(f, s))});
    const int footer = ComFlowRecord::FirstFooter;
    cells.append({39, 1, QStringLiteral("客户：") + v(footer)});
    cells.append({39, 4, v(footer + 1)}); // the layout's "客服经理：" stands before it
    cells.append({39, 5, QStringLiteral("国地税经办人：") + v(footer + 2)});
    cells.append({39, 8, QStringLiteral("时间：") + v(footer + 3)});
    return cells;
}

void FillPrintView(SpreadGrid& fpView, const QStringList& values) {
    RecordSheet::Fill(fpView, SheetCells(values));
}

bool DoPrint(SpreadGrid& fpView) {
    return RecordSheet::ShowPreview(fpView, 0, 0.1, 0, 0);
}

bool PreviewComFlow(const QStringList& values) {
    if (!mduGraphic::HasPrinter()) {
        Seams::messages().show(QStringLiteral("请先连接打印机。"), Seams::OkOnly, ModCommon::AppTitle());
        return false;
    }
    SpreadGrid fpView; // hidden: only the preview shows it
    try {
        if (!RecordSheet::LoadLayout(fpView, LayoutFile())) return false;
    } catch (...) {
        RecordSheet::ShowPreviewFailure();
        return false;
    }
    try {
        FillPrintView(fpView, values);
    } catch (...) {
        // What was written is still previewed.
        RecordSheet::ShowPreviewFailure();
    }
    try {
        return DoPrint(fpView);
    } catch (...) {
        RecordSheet::ShowPreviewFailure();
        return false;
    }
}

bool PrintForComDetail(const QStringList& values, bool showPreview) {
    const QString company = values.value(0);
    const QString name = (company.isEmpty() ? QString() : company + u'_') + QStringLiteral("外勤流程记录");
    QString copy;
    if (!RecordSheet::WriteWorkbook(WorkbookFile(), name, SheetCells(values), &copy)) return false;
    if (showPreview) {
        // The filled sheet's own print preview, with the margins the sheet carries.
        SpreadGrid sheet;
        if (SheetLoader::LoadSavedSheet(sheet, copy)) {
            const PageSetup& page = sheet.pageSetup();
            sheet.setPrintColHeaders(false);
            sheet.setPrintRowHeaders(false);
            sheet.setPrintGrid(false);
            sheet.setPrintColor(true);
            frmPrintPreview::Preview(&sheet, page.marginTop / TwipsPerInch, page.marginLeft / TwipsPerInch,
                                     page.marginRight / TwipsPerInch, page.marginBottom / TwipsPerInch, true);
        }
    }
    return true;
}

void CopyToExcel(const QStringList& values) {
    RecordSheet::RunUnderExportNotice([&] { PrintForComDetail(values, false); });
}

} // namespace ComFlowPrint
