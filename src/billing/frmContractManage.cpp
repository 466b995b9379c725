#include "billing/frmContractManage.h"

#include "billing/ContractControls.h"
#include "billing/ContractRecord.h"
#include "billing/ContractStore.h"
#include "billing/frmConInfo.h"
#include "billing/frmShowContract.h"
#include "core/ClsUser.h"
#include "core/Database.h"
#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/ModSoap.h"
#include "core/Seams.h"
#include "core/StoredDate.h"
#include "frame/ModMenuFocus.h"
#include "sheet/SpreadGrid.h"
#include "web/ModSoapWeb.h"

#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <algorithm>
#include <stdexcept>

using FailureTrap::RunCommand;
using FailureTrap::Skip;

namespace {

constexpr int Tw = ModCommon::TwipsPerPixel;
constexpr int SearchBoxLength = 30;

int twips(int pixels) {
    return pixels * Tw;
}

} // namespace

frmContractManage::frmContractManage()
    : ChildForm(QStringLiteral("frmContractManage"), QStringLiteral("合同管理")) {
    buildControls();
}

void frmContractManage::buildControls() {
    using ContractControls::make;
    resize(9600 / Tw, 7200 / Tw);

    lblTitle = ContractControls::makeTitle(this, QStringLiteral("合同管理"), 240, 120, 3000, 420);
    Line1 = ContractControls::makeLine(this, 120, 600, 9360);

    framSearch = make<QGroupBox>(this, "framSearch", 120, 720, 9360, 4800, QStringLiteral("检索"));
    Label1 = make<QLabel>(framSearch, "Label1", 240, 375, 1000, 300, QStringLiteral("合同编号："));
    txtCode = make<QLineEdit>(framSearch, "txtCode", 1260, 330, 6000, 330);
    ModCommon::SetMaxLength(txtCode, SearchBoxLength);
    Label2 = make<QLabel>(framSearch, "Label2", 240, 795, 1000, 300, QStringLiteral("客户名称："));
    txtCusmName = make<QLineEdit>(framSearch, "txtCusmName", 1260, 750, 6000, 330);
    ModCommon::SetMaxLength(txtCusmName, SearchBoxLength);
    cmdSearch = make<QPushButton>(framSearch, "cmdSearch", 7660, 300, 1300, 390, QStringLiteral("查询(&F)"));
    cmdCancelSel =
        make<QPushButton>(framSearch, "cmdCancelSel", 7660, 720, 1300, 390, QStringLiteral("取消查询(&C)"));

    fpSpreadContr = make<SpreadGrid>(framSearch, "fpSpreadContr", 240, 1260, 8820, 3440);
    fpSpreadContr->setMaxCols(4);
    fpSpreadContr->setMaxRows(MinRows);
    const char16_t* headers[] = {u"编号", u"客户名称", u"扫描件路径", u"签订日期"};
    const double widths[] = {22.75, 38.5, 0, 26.5};
    for (int c = 1; c <= 4; ++c) {
        fpSpreadContr->setColHeaderText(c, 0, QString::fromUtf16(headers[c - 1]));
        fpSpreadContr->setColWidth(c, widths[c - 1]);
    }
    fpSpreadContr->setColHidden(PathColumn, true);
    fpSpreadContr->setFitColumns(true);
    fpSpreadContr->setLock(-1, -1, true);
    fpSpreadContr->setOperationMode(SpreadGrid::ModeSingleSelect);

    const auto button = [&](const char16_t* caption, const char* name, int left, int width) {
        return make<QPushButton>(this, name, left, 5820, width, 390, QString::fromUtf16(caption));
    };
    cmdDown = button(u"合同标准样版下载(&T)", "cmdDown", 120, 2520);
    cmdAdd = button(u"合同上传(&U)", "cmdAdd", 2760, 1500);
    cmdDel = button(u"删除(F4)", "cmdDel", 4380, 1200);
    cmdClose = button(u"关闭(F12)", "cmdClose", 5700, 1200);

    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdCancelSel, &QPushButton::clicked, this, [this] { cmdCancelSel_Click(); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { cmdDown_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(fpSpreadContr, &SpreadGrid::DblClick, this,
            [this](int col, int row) { fpSpreadContr_DblClick(col, row); });

    // The window sees its keys before its controls.
    ModCommon::PreviewKeys(this);
}

void frmContractManage::formLoad() {
    // Wide enough for the three visible columns of the list.
    Skip([&] { frame()->resize(11400 / Tw, 7800 / Tw); });
    Skip([&] {
        if (!CurrentUserIsSupervisor()) cmdAdd->setEnabled(false);
    });
    // The uploads a kill or a power cut interrupted are finished before the list shows them.
    Skip([&] { ContractStore::FinishUploads(ContractRecord::CopyIsFiled); });
    // Field staff never reach this window; should it be open under them all the same, it deletes
    // nothing.
    Skip([&] {
        if (!MayUse()) cmdDel->setEnabled(false);
    });
    Skip([&] { RefillAll(); });
}

void frmContractManage::formUnload() {
    ModMenuFocus::ResetMenuLabel();
}

void frmContractManage::ContractDataFill(const ContractRecord::Query& query) {
    RunCommand([&] {
        if (!Database::OpenDatabase(QStringLiteral("Admin"))) return;
        int listed = 0;
        bool read = false;
        {
            // The grid is repainted and the shared connection closed however the fill ends.
            fpSpreadContr->setReDraw(false);
            const auto done = qScopeGuard([&] {
                fpSpreadContr->setReDraw(true);
                Database::CloseDatabase();
            });
            fpSpreadContr->setMaxRows(0);
            read = Database::ForEachRow(query.statement, query.values, [&](const Database::Row& row) {
                listed = fpSpreadContr->appendRow();
                for (int c = NumberColumn; c < DateColumn; ++c)
                    fpSpreadContr->setText(c, listed, row.text(c - 1));
                // The upload date in the form the console writes, whichever form it was stored in;
                // a text that is no date as it is.
                QString stored = row.text(DateColumn - 1);
                const QDate date = StoredDate::DateOf(stored);
                fpSpreadContr->setText(DateColumn, listed,
                                       date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd"))
                                                      : std::move(stored));
                return true;
            });
            fpSpreadContr->setMaxRows(std::max(MinRows, listed));
        }
        fpSpreadContr->setActiveCell(NumberColumn, 1);
        if (!read) throw std::runtime_error("the contracts cannot be read");
    });
}

void frmContractManage::RefillAll() {
    ContractDataFill(ContractRecord::SelectAll());
}

void frmContractManage::cmdSearch_Click() {
    RunCommand([&] {
        // The database's LIKE reads a pattern only up to a NUL: such a condition would list contracts
        // that do not match it.
        if (ModCommon::HasControlCharacter(txtCode->text()) ||
            ModCommon::HasControlCharacter(txtCusmName->text())) {
            Seams::messages().show(QStringLiteral("检索条件不能有不可见的控制字符！"),
                                   Seams::OkOnly | Seams::IconExclamation, ContractControls::WarningTitle());
            return;
        }
        const std::optional<ContractRecord::Query> query =
            ContractRecord::Search(txtCode->text(), txtCusmName->text());
        if (!query) {
            Seams::messages().show(QStringLiteral("请输入检索条件！"), Seams::OkOnly | Seams::IconExclamation,
                                   ContractControls::WarningTitle());
            return;
        }
        ContractDataFill(*query);
    });
}

void frmContractManage::cmdCancelSel_Click() {
    RunCommand([&] {
        txtCode->clear();
        txtCusmName->clear();
        RefillAll();
    });
}

void frmContractManage::cmdDel_Click() {
    RunCommand([&] { deleteSelected(); }, QStringLiteral("删除合同时"));
}

bool frmContractManage::MayUse() {
    return CurrentUser && CurrentUser->UserAuth() != ClsUser::FieldStaff;
}

void frmContractManage::deleteSelected() {
    if (!MayUse()) return;
    const int row = fpSpreadContr->activeRow();
    if (row < 1) return;
    const QString number = fpSpreadContr->text(NumberColumn, row);
    const QString path = fpSpreadContr->text(PathColumn, row);
    if (number.isEmpty()) return;
    if (Seams::messages().show(QStringLiteral("确定要删除该合同吗？"),
                               Seams::OkCancel | Seams::IconInformation,
                               ContractControls::NoticeTitle()) != Seams::AnswerOk)
        return;
    if (!Database::OpenDatabase(QStringLiteral("Admin"))) return;
    const int deleted = ContractRecord::DeleteContract(number);
    Database::CloseDatabase();
    RefillAll();
    // The copy goes only with its row, and only from the Contracts folder; one already gone is
    // nothing to report.
    if (deleted > 0) ContractStore::RemoveCopy(path);
}

void frmContractManage::fpSpreadContr_DblClick(int /*col*/, int row) {
    RunCommand([&] { openSelected(row); });
}

void frmContractManage::openSelected(int row) {
    if (fpSpreadContr->maxRows() == 0 || row < 1 || row > fpSpreadContr->maxRows()) return;
    const QString path = fpSpreadContr->text(PathColumn, row);
    if (path.isEmpty()) return;
    // A path from the table is opened only inside the Contracts folder.
    if (!QFileInfo(path).isFile() || !ContractStore::IsInsideFolder(path)) {
        Seams::messages().show(QStringLiteral("没有文件！"), Seams::OkOnly | Seams::IconInformation,
                               ContractControls::NoticeTitle());
        return;
    }
    if (ContractStore::OpensInViewer(path)) {
        frmShowContract::ShowPicture(path);
        return;
    }
    if (!Seams::launcher().openDocument(path)) throw std::runtime_error("the document cannot be opened");
}

void frmContractManage::cmdAdd_Click() {
    RunCommand([&] {
        if (!CurrentUserIsSupervisor()) return;
        frmConInfo::ShowDialog();
    });
}

void frmContractManage::cmdDown_Click() {
    RunCommand([&] { openFile(); });
}

void frmContractManage::openFile() {
    // Only an http or https address is opened; anything else is a failed command.
    ModSoap::OpenURL(ModSoap::GetDownloadContractURL().trimmed());
}

void frmContractManage::cmdClose_Click() {
    RunCommand([&] { Unload(FromCode); });
}

bool frmContractManage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        QPushButton* button = nullptr;
        if (key->key() == Qt::Key_F4) button = cmdDel;
        if (key->key() == Qt::Key_F12) button = cmdClose;
        if (button) {
            if (button->isEnabled()) button->click();
            return true;
        }
        if (watched == txtCode && ContractControls::RefusedNumberKey(event)) return true;
    }
    return ChildForm::eventFilter(watched, event);
}

void frmContractManage::layoutControls() {
    Skip([&] {
        QMdiSubWindow* outer = frame();
        if (!outer || outer->isMaximized()) return;
        // Rounded up: never a fraction of a pixel below the minimum in twips.
        const QSize least((8000 + Tw - 1) / Tw, (6000 + Tw - 1) / Tw);
        const QSize size = outer->size().expandedTo(least);
        if (size != outer->size()) outer->resize(size);
    });
    // In twips, as the rule was written, of the window's outer size (title bar and borders included).
    const QWidget* outer = frame() ? static_cast<QWidget*>(frame()) : this;
    const int width = twips(outer->width());
    const int height = twips(outer->height());
    Skip([&] {
        const int left = twips(framSearch->x());
        ModCommon::PlaceTwips(framSearch, left, twips(framSearch->y()), width - 2 * left,
                              height - twips(cmdDel->height()) - 2000);
    });
    Skip([&] {
        const int boxWidth =
            twips(framSearch->width()) - twips(cmdSearch->width()) - twips(txtCode->x()) - 800;
        for (QLineEdit* box : {txtCode, txtCusmName})
            box->resize(std::max(0, boxWidth) / Tw, box->height());
        const int buttonLeft = twips(txtCode->x() + txtCode->width()) + 400;
        cmdSearch->move(buttonLeft / Tw, cmdSearch->y());
        cmdCancelSel->move(cmdSearch->x(), cmdCancelSel->y());
    });
    Skip([&] {
        const int w = twips(framSearch->width()) - twips(fpSpreadContr->x()) - 300;
        const int h = twips(framSearch->height()) - twips(fpSpreadContr->y()) - 100;
        fpSpreadContr->resize(std::max(0, w) / Tw, std::max(0, h) / Tw);
    });
    Skip([&] {
        const int top = twips(framSearch->y() + framSearch->height()) + 300;
        for (QPushButton* b : {cmdDown, cmdAdd, cmdDel, cmdClose})
            b->move(b->x(), top / Tw);
    });
    Skip([&] { fpSpreadContr->setReDraw(true); });
}
