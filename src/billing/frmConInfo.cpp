#include "billing/frmConInfo.h"

#include "billing/ContractRecord.h"
#include "billing/ContractStore.h"
#include "core/ClsUser.h"
#include "core/Database.h"
#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/Seams.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <stdexcept>

using FailureTrap::RunCommand;
using FailureTrap::Skip;

namespace {

constexpr int Tw = ModCommon::TwipsPerPixel;

QPointer<frmConInfo>& openDialog() {
    static QPointer<frmConInfo> dialog;
    return dialog;
}

void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(left / Tw, top / Tw, width / Tw, height / Tw);
}

int box(const QString& text, int style, const QString& title) {
    return Seams::messages().show(text, style, title);
}

const QString& warningTitle() {
    static const QString text = QStringLiteral("警告");
    return text;
}

const QString& noticeTitle() {
    static const QString text = QStringLiteral("提示");
    return text;
}

bool isSupervisor() {
    return CurrentUser && CurrentUser->UserAuth() == ClsUser::Supervisor;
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

QString frmConInfo::FileFilter() {
    return QStringLiteral("Image Files(*.jpg);;Micrsoft Word(*.Doc)");
}

void frmConInfo::buildControls() {
    setFixedSize(5640 / Tw, 3300 / Tw);

    lblTitle = new QLabel(QStringLiteral("合同信息"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    lblTitle->setFont(titleFont);
    place(lblTitle, 240, 120, 3000, 360);
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    place(Line1, 120, 540, 5400, 30);

    frameInfo = new QGroupBox(QStringLiteral("详细信息"), this);
    frameInfo->setObjectName(QStringLiteral("frameInfo"));
    place(frameInfo, 120, 660, 5400, 1860);
    const auto label = [&](QLabel*& l, const char16_t* text, const char* name, int top) {
        l = new QLabel(QString::fromUtf16(text), frameInfo);
        l->setObjectName(QLatin1String(name));
        place(l, 240, top, 900, 300);
    };
    const auto edit = [&](QLineEdit*& e, const char* name, int top, int width) {
        e = new QLineEdit(frameInfo);
        e->setObjectName(QLatin1String(name));
        place(e, 1140, top, width, 330);
    };
    label(Label1, u"编号：", "Label1", 390);
    edit(txtConNO, "txtConNO", 375, 1800);
    txtConNO->setMaxLength(ContractStore::NumberMaxLength);
    label(Label2, u"客户名：", "Label2", 840);
    edit(txtCusName, "txtCusName", 825, 4020);
    txtCusName->setMaxLength(30);
    label(Label3, u"路径：", "Label3", 1290);
    edit(txtPath, "txtPath", 1275, 3060);
    txtPath->setEnabled(false);
    cmdBrose = new QPushButton(QStringLiteral("浏览"), frameInfo);
    cmdBrose->setObjectName(QStringLiteral("cmdBrose"));
    place(cmdBrose, 4320, 1245, 840, 390);

    cmdYes = new QPushButton(QStringLiteral("确定(&N)"), this);
    cmdYes->setObjectName(QStringLiteral("cmdYes"));
    place(cmdYes, 2880, 2700, 1200, 405);
    cmdCancel = new QPushButton(QStringLiteral("取消(ESC)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    place(cmdCancel, 4200, 2700, 1200, 405);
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
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool frmConInfo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            cmdCancel_Click();
            return true;
        }
        if (watched == txtConNO && !key->text().isEmpty() &&
            ModCommon::FilterAlnumKey(key->text().at(0).unicode()) == 0)
            return true;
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
        box(QStringLiteral("合同编号不能为空"), Seams::OkOnly | Seams::IconExclamation, warningTitle());
        txtConNO->setFocus();
        return false;
    }
    if (txtCusName->text().isEmpty()) {
        box(QStringLiteral("用户名不能为空"), Seams::OkOnly | Seams::IconExclamation, warningTitle());
        txtCusName->setFocus();
        return false;
    }
    if (txtPath->text().isEmpty()) {
        box(QStringLiteral("请选择要上传的合同扫描"), Seams::OkOnly | Seams::IconInformation, warningTitle());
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
    if (!isSupervisor()) return false;
    if (!ControlCheck()) return false;
    const QString number = txtConNO->text().trimmed();
    const QString customer = txtCusName->text().trimmed();
    const QString source = txtPath->text().trimmed();
    // Typing lets only letters and digits in, but a paste can bring anything; the number becomes a
    // file name.
    if (!ContractStore::IsValidNumber(number)) {
        box(QStringLiteral("合同编号只能由字母和数字组成，最多8位"), Seams::OkOnly | Seams::IconExclamation,
            warningTitle());
        txtConNO->setFocus();
        return false;
    }
    const QString destination = ContractStore::StoredPath(number, source);
    if (!Database::GetConnect(QStringLiteral("Admin"))) return false;
    if (ContractRecord::ContractNoExists(number)) {
        box(QStringLiteral("合同编号已经存在"), Seams::OkOnly | Seams::IconInformation, noticeTitle());
        txtConNO->setFocus();
        return false;
    }
    ContractStore::EnsureFolder();
    const QFileInfo existing(destination);
    if (existing.exists() || existing.isSymLink()) {
        if (!ContractStore::IsInsideFolder(destination))
            throw std::runtime_error("the stored copy's name lies outside the Contracts folder");
        // Asked before anything is written: Cancel leaves the folder and the table as they were.
        if (box(QStringLiteral("已经有一个同名的合同扫描,是否将其覆盖？"),
                Seams::OkCancel | Seams::IconInformation, noticeTitle()) != Seams::AnswerOk)
            return false;
    }

    // The copy is written first under a name of its own; it takes the stored name together with its
    // row, so a failing insert leaves neither the row nor the file.
    ContractStore::StagedCopy copy(source);
    const ConnectionPtr connection = Database::GetConnect(QStringLiteral("Admin"));
    if (!connection) return false;
    bool ran = false;
    bool named = false;
    const bool stored = Database::InTransaction(connection, [&] {
        ran = true;
        if (!ContractRecord::AddContractRecord(number, customer, destination)) return false;
        copy.moveTo(destination);
        named = true;
        return true;
    });
    if (!stored) {
        if (named) {
            QFile::remove(destination);
            throw std::runtime_error("the contract could not be committed");
        }
        // A failed insert has been reported by the data layer.
        if (ran) return false;
        throw std::runtime_error("no transaction");
    }

    box(QStringLiteral("合同上传成功"), Seams::OkOnly | Seams::IconInformation, noticeTitle());
    emit uploaded();
    return true;
}

void frmConInfo::cmdCancel_Click() {
    close();
}
