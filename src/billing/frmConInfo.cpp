#include "billing/frmConInfo.h"

#include "billing/ContractControls.h"
#include "billing/ContractRecord.h"
#include "billing/ContractStore.h"
#include "core/ClsUser.h"
#include "core/Database.h"
#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/Seams.h"

#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <stdexcept>

using FailureTrap::RunCommand;
using FailureTrap::Skip;

namespace {

constexpr int Tw = ModCommon::TwipsPerPixel;

QPointer<frmConInfo>& openDialog() {
    static QPointer<frmConInfo> dialog;
    return dialog;
}

int box(const QString& text, int style, const QString& title) {
    return Seams::messages().show(text, style, title);
}

std::function<void()>& uploadedHook() {
    static std::function<void()> hook;
    return hook;
}

} // namespace

frmConInfo::frmConInfo()
    : QDialog(ModCommon::MainWindow(),
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmConInfo"));
    setWindowTitle(QStringLiteral("合同信息"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    buildControls();
    Skip([&] { setWindowIcon(ModCommon::GetAppIcon()); });
    openDialog() = this;
}

frmConInfo::~frmConInfo() {
    if (openDialog() == this) openDialog() = nullptr;
}

frmConInfo* frmConInfo::instance() {
    return openDialog();
}

frmConInfo* frmConInfo::ShowDialog() {
    frmConInfo* dialog = instance();
    if (!dialog) {
        dialog = new frmConInfo();
        Skip([&] { ModCommon::CenterForm(dialog); });
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void frmConInfo::SetUploadedHook(std::function<void()> hook) {
    uploadedHook() = std::move(hook);
}

QString frmConInfo::FileFilter() {
    return QStringLiteral("Image Files(*.jpg);;Micrsoft Word(*.Doc)");
}

void frmConInfo::buildControls() {
    using ContractControls::make;
    setFixedSize(5640 / Tw, 3300 / Tw);

    lblTitle = ContractControls::makeTitle(this, QStringLiteral("合同信息"), 240, 120, 3000, 360);
    Line1 = ContractControls::makeLine(this, 120, 540, 5400);

    frameInfo = make<QGroupBox>(this, "frameInfo", 120, 660, 5400, 1860, QStringLiteral("详细信息"));
    const auto label = [&](const char16_t* text, const char* name, int top) {
        return make<QLabel>(frameInfo, name, 240, top, 900, 300, QString::fromUtf16(text));
    };
    Label1 = label(u"编号：", "Label1", 390);
    txtConNO = make<QLineEdit>(frameInfo, "txtConNO", 1140, 375, 1800, 330);
    ModCommon::SetMaxLength(txtConNO, ContractStore::NumberMaxLength);
    Label2 = label(u"客户名：", "Label2", 840);
    txtCusName = make<QLineEdit>(frameInfo, "txtCusName", 1140, 825, 4020, 330);
    ModCommon::SetMaxLength(txtCusName, 30);
    Label3 = label(u"路径：", "Label3", 1290);
    txtPath = make<QLineEdit>(frameInfo, "txtPath", 1140, 1275, 3060, 330);
    txtPath->setEnabled(false);
    cmdBrose = make<QPushButton>(frameInfo, "cmdBrose", 4320, 1245, 840, 390, QStringLiteral("浏览"));

    cmdYes = make<QPushButton>(this, "cmdYes", 2880, 2700, 1200, 405, QStringLiteral("确定(&N)"));
    cmdCancel = make<QPushButton>(this, "cmdCancel", 4200, 2700, 1200, 405, QStringLiteral("取消(ESC)"));
    // Enter means nothing here: no button takes it as the default.
    for (QPushButton* b : {cmdBrose, cmdYes, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setTabOrder(txtConNO, txtCusName);
    setTabOrder(txtCusName, cmdBrose);
    setTabOrder(cmdBrose, cmdYes);
    setTabOrder(cmdYes, cmdCancel);
    txtConNO->setFocus();

    connect(cmdBrose, &QPushButton::clicked, this, [this] { cmdBrose_Click(); });
    connect(cmdYes, &QPushButton::clicked, this, [this] { cmdYes_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The window sees its keys before its controls.
    ModCommon::PreviewKeys(this);
}

bool frmConInfo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            cmdCancel_Click();
            return true;
        }
        if (watched == txtConNO && ContractControls::RefusedNumberKey(event)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmConInfo::cmdBrose_Click() {
    RunCommand([&] {
        txtPath->clear();
        txtPath->setText(Seams::dialogs().openFileName(this, QString(), QString(), FileFilter()));
    });
}

bool frmConInfo::ControlCheck() {
    if (txtConNO->text().isEmpty()) {
        box(QStringLiteral("合同编号不能为空"), Seams::OkOnly | Seams::IconExclamation,
            ContractControls::WarningTitle());
        txtConNO->setFocus();
        return false;
    }
    if (txtCusName->text().isEmpty()) {
        box(QStringLiteral("用户名不能为空"), Seams::OkOnly | Seams::IconExclamation,
            ContractControls::WarningTitle());
        txtCusName->setFocus();
        return false;
    }
    if (txtPath->text().isEmpty()) {
        box(QStringLiteral("请选择要上传的合同扫描"), Seams::OkOnly | Seams::IconInformation,
            ContractControls::WarningTitle());
        cmdBrose->setFocus();
        return false;
    }
    return true;
}

void frmConInfo::cmdYes_Click() {
    RunCommand([&] {
        if (upload()) close();
    });
}

bool frmConInfo::upload() {
    // Filing contracts is the supervisor's; the archive's button says so too, but the rule lives here.
    if (!CurrentUserIsSupervisor()) return false;
    // The shared connection is closed when the upload ends, however it ends: one opened while the
    // database could not be written stays unable to write, so the next try would fail as well even
    // once the file may be written again.
    const auto closeShared = qScopeGuard([] { Database::CloseDatabase(); });
    if (!ControlCheck()) return false;
    const QString number = txtConNO->text().trimmed();
    const QString customer = txtCusName->text().trimmed();
    const QString source = txtPath->text().trimmed();
    // Typing lets only letters and digits in, but a paste can bring anything; the number becomes a
    // file name.
    if (!ContractStore::IsValidNumber(number)) {
        box(QStringLiteral("合同编号只能由字母和数字组成，最多8位"), Seams::OkOnly | Seams::IconExclamation,
            ContractControls::WarningTitle());
        txtConNO->setFocus();
        return false;
    }
    // Only what the archive can show is filed; refused before anything is written.
    if (ContractStore::StoredSuffix(source).isEmpty()) {
        box(QStringLiteral("只能上传JPG图片或Word文档。"), Seams::OkOnly | Seams::IconExclamation,
            ContractControls::WarningTitle());
        cmdBrose->setFocus();
        return false;
    }
    const QString destination = ContractStore::StoredPath(number, source);
    if (!Database::GetConnect(QStringLiteral("Admin"))) return false;
    if (ContractRecord::ContractNoExists(number)) {
        box(QStringLiteral("合同编号已经存在"), Seams::OkOnly | Seams::IconInformation,
            ContractControls::NoticeTitle());
        txtConNO->setFocus();
        return false;
    }
    ContractStore::EnsureFolder();
    const QFileInfo existing(destination);
    if (existing.exists() || existing.isSymLink()) {
        if (!ContractStore::IsInsideFolder(destination))
            throw std::runtime_error("the stored copy's name lies outside the Contracts folder");
        // Asked before anything is written. Cancel keeps the copy that is there and files the
        // number against it: the one way to file a number whose copy is there without its row.
        if (box(QStringLiteral("已经有一个同名的合同扫描,是否将其覆盖？"),
                Seams::OkCancel | Seams::IconInformation, ContractControls::NoticeTitle()) != Seams::AnswerOk)
            return fileAgainstExisting(number, customer, destination);
    }

    // The copy is written first, under its staging name, and takes its stored name once its row is
    // committed. An upload that ends in between (a kill, a power cut) leaves the staged copy, which
    // FinishUploads names or removes by the row; a failing insert leaves neither row nor file.
    ContractStore::FinishUploads(ContractRecord::CopyIsFiled);
    ContractStore::StagedCopy copy(source, destination);
    if (!ContractRecord::AddContractRecord(number, customer, destination)) return false;
    try {
        copy.moveTo();
    } catch (...) {
        // Undone, as the failure the user is told of says; a row that stays keeps its staged copy.
        bool failed = false;
        if (ContractRecord::DeleteContract(number, &failed) == 0 || failed) copy.keep();
        throw;
    }

    uploaded();
    return true;
}

bool frmConInfo::fileAgainstExisting(const QString& number, const QString& customer, const QString& path) {
    // A staged copy of an earlier upload of the number has no row yet: it goes now, before the row
    // would have it replace the copy kept here.
    ContractStore::FinishUploads(ContractRecord::CopyIsFiled);
    // Read-only first: should that fail, nothing is written.
    ModCommon::SetFileAttr(path, ModCommon::AttrReadOnly);
    if (!ContractRecord::AddContractRecord(number, customer, path)) return false;
    uploaded();
    return true;
}

void frmConInfo::uploaded() {
    box(QStringLiteral("合同上传成功"), Seams::OkOnly | Seams::IconInformation,
        ContractControls::NoticeTitle());
    if (uploadedHook()) uploadedHook()();
}

void frmConInfo::cmdCancel_Click() {
    close();
}
