#include "fieldwork/ComDetailPrint.h"

#include "core/ModCommon.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"
#include "fieldwork/ComDetailRecord.h"
#include "frame/frmLoading.h"
#include "office/OfficeAutomation.h"
#include "office/SheetLoader.h"
#include "sheet/SpreadGrid.h"
#include "sheet/frmPrintPreview.h"

#include <QApplication>
#include <QDir>

namespace RecordSheet {

namespace {
void showCopyError(int number, const QString& description) {
    ModCommon::ShowMsg(QStringLiteral("错误号:") + QString::number(number) + QStringLiteral("\r\n错误描述:") +
                           description,
                       Seams::OkOnly);
}
} // namespace

bool LoadLayout(SpreadGrid& grid, const QString& layoutFile) {
    QString why;
    if (SheetLoader::LoadSavedSheet(grid, ProgramFolder::path(layoutFile), &why)) return true;
    // Previewing the bare grid would print an empty page as if it were the record.
    ModCommon::ShowMsg(QStringLiteral("打印格式文件“%1”不存在或无法读取，不能打印预览。")
                           .arg(QDir::toNativeSeparators(layoutFile)),
                       Seams::OkOnly | Seams::IconExclamation);
    return false;
}

void Fill(SpreadGrid& grid, const QList<Cell>& cells) {
    for (const Cell& cell : cells)
        grid.setText(cell.col, cell.row, cell.text);
}

bool ShowPreview(SpreadGrid& grid, double top, double left, double right, double bottom) {
    if (!mduGraphic::HasPrinter()) {
        Seams::messages().show(QStringLiteral("请先连接打印机。"), Seams::OkOnly, ModCommon::AppTitle());
        return false;
    }
    grid.setBorderStyle(false);
    grid.setPrintBorder(false);
    grid.setPrintGrid(false); // the layout draws its own lines
    grid.setPrintColHeaders(false);
    grid.setPrintRowHeaders(false);
    grid.setPrintColor(true);
    frmPrintPreview::Preview(&grid, top, left, right, bottom, true);
    return true;
}

void ShowPreviewFailure() {
    ModCommon::ShowMsg(QStringLiteral("程序发生内部错误"), Seams::OkOnly);
}

bool WriteWorkbook(const QString& templateFile, const QString& copyName, const QList<Cell>& cells,
                   QString* copyPath) {
    OfficeAutomation::ExcelWorkbook excel;
    bool done = false;
    try {
        if (excel.openTemplate(ProgramFolder::path(templateFile), copyName)) {
            if (Worksheet* sheet = excel.worksheet(QStringLiteral("Sheet1"))) {
                for (const Cell& cell : cells)
                    sheet->setText(cell.row, cell.col, cell.text);
                done = excel.show();
            }
        }
    } catch (const std::exception& e) {
        showCopyError(OfficeAutomation::ErrorApplication, QString::fromLocal8Bit(e.what()));
        return false;
    } catch (...) {
        showCopyError(OfficeAutomation::ErrorApplication, QStringLiteral("应用程序定义或对象定义错误"));
        return false;
    }
    if (!done) {
        showCopyError(excel.errorNumber(), excel.errorDescription());
        return false;
    }
    if (copyPath) *copyPath = excel.copyPath();
    return true;
}

void RunUnderExportNotice(const std::function<void()>& copy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmLoading::ShowMessage(QStringLiteral("正在导出…………"));
    try {
        copy();
    } catch (...) {
        // The copy reports its own failures; whatever escapes still must not leave the notice up.
    }
    ModCommon::UnloadFormByName(QStringLiteral("frmLoading"), QString());
    QApplication::restoreOverrideCursor();
}

} // namespace RecordSheet

namespace ComDetailPrint {

using RecordSheet::Cell;

QString LayoutFile() {
    return QStringLiteral("Dat\\wqb2.ss6");
}
QString WorkbookFile() {
    return QStringLiteral("Dat\\wqb2.dat");
}

QList<Cell> SheetCells(const QStringList& values) {
    const auto v = [&](int index) { return values.value(index); };
    QList<Cell> cells{
        {3, 1, QStringLiteral("客户名称（实际委托人）：") + v(0)},
        {3, 7, QStringLiteral("联系电话：") + v(3)},
        {4, 1, QStringLiteral("单位名称：") + v(1)},
        {4, 7, QStringLiteral("合同签订日期：") + v(4)},
        {5, 1, QStringLiteral("注册地址：") + v(2)},
        {5, 7, QStringLiteral("主营业务：") + v(5)},
    };
    for (int f = 0; f < ComDetailRecord::FamilyCount; ++f)
        for (int k = 1; k <= ComDetailRecord::KindCount; ++k)
            cells.append({6 + k, 4 + f, v(ComDetailRecord::MatrixValue(f, k))});
    // Accounting hand-over in rows 28 to 32; row 33 belongs to the layout; field hand-over 34 to 37.
    for (int i = 0; i < 5; ++i)
        cells.append({28 + i, 4, v(ComDetailRecord::FirstHandOver + i)});
    for (int i = 0; i < 4; ++i)
        cells.append({34 + i, 4, v(ComDetailRecord::FirstHandOver + 5 + i)});
    return cells;
}

void FillPrintView(SpreadGrid& fpView, const QStringList& values) {
    RecordSheet::Fill(fpView, SheetCells(values));
}

bool DoPrint(SpreadGrid& fpView) {
    return RecordSheet::ShowPreview(fpView, 0, 0.3, 0, 0);
}

bool PreviewComDetail(const QStringList& values) {
    if (!mduGraphic::HasPrinter()) {
        Seams::messages().show(QStringLiteral("请先连接打印机。"), Seams::OkOnly, ModCommon::AppTitle());
        return false;
    }
    try {
        SpreadGrid fpView; // hidden: only the preview shows it
        if (!RecordSheet::LoadLayout(fpView, LayoutFile())) return false;
        FillPrintView(fpView, values);
        return DoPrint(fpView);
    } catch (...) {
        RecordSheet::ShowPreviewFailure();
        return false;
    }
}

bool PrintForComDetail(const QStringList& values) {
    const QString company = values.value(1);
    const QString name = (company.isEmpty() ? QString() : company + u'_') + QStringLiteral("外勤办事记录");
    return RecordSheet::WriteWorkbook(WorkbookFile(), name, SheetCells(values));
}

void CopyToExcel(const QStringList& values) {
    RecordSheet::RunUnderExportNotice([&] { PrintForComDetail(values); });
}

} // namespace ComDetailPrint
