#include "frame/frmLogon.h"

#include "frame/ModTabManager.h"

#include "core/Database.h"
#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/ModInet.h"
#include "core/ModSkin.h"
#include "core/PasswordHash.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"
#include "frame/HelpActions.h"
#include "frame/StartupChecks.h"
#include "frame/VersionText.h"
#include "frame/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <stdexcept>

namespace {
constexpr int px(int twips) {
    return twips / ModCommon::TwipsPerPixel;
}
} // namespace

frmLogon::frmLogon(bool autoUpdate, QWidget* parent) : QWidget(parent, Qt::Dialog), m_AutoUpdate(autoUpdate) {
    buildControls();
    Form_Load();
}

void frmLogon::buildControls() {
    setObjectName(QStringLiteral("frmLogon"));
    setWindowTitle(QStringLiteral("系统登录"));
    setWindowIcon(ModCommon::GetAppIcon());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    ModCommon::SetBackColor(this, QColor(224, 224, 224));
    setFixedSize(px(6800), px(3550));

    picLogin = new QLabel(this);
    picLogin->setObjectName(QStringLiteral("picLogin"));
    picLogin->setGeometry(0, 0, px(6800), px(1500));
    picLogin->setScaledContents(true);

    lblZov = new QLabel(QStringLiteral("Zov"), this);
    lblZov->setObjectName(QStringLiteral("lblZov"));
    QFont zovFont(QStringLiteral("SimSun"));
    zovFont.setPointSize(36);
    lblZov->setFont(zovFont);
    QPalette white = lblZov->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    lblZov->setPalette(white);
    lblZov->setGeometry(px(4050), px(330), px(2145), px(795));

    const auto label = [this](const char* name, const QString& text, int left, int top) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        // The captions are wider and taller than their twip boxes at today's font sizes: right-align
        // them against the box they name.
        l->setGeometry(px(left) - 24, px(top) - 4, px(900) + 24, 22);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    Label2 = label("Label2", QStringLiteral("用户名称："), 1035, 1740);
    Label3 = label("Label3", QStringLiteral("用户密码："), 1035, 2220);

    ComboUserName = new QComboBox(this);
    ComboUserName->setObjectName(QStringLiteral("ComboUserName"));
    ComboUserName->setEditable(false); // a name is picked, not typed
    ComboUserName->setGeometry(px(2040), px(1740) - 4, px(3375), 22);

    txtUserPwd = new QLineEdit(this);
    txtUserPwd->setObjectName(QStringLiteral("txtUserPwd"));
    txtUserPwd->setEchoMode(QLineEdit::Password);
    txtUserPwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    ModCommon::SetMaxLength(txtUserPwd, 20);
    txtUserPwd->setGeometry(px(2040), px(2220) - 4, px(3375), 22);

    cmdConfirm = new QPushButton(QStringLiteral("确 定(&N)"), this);
    cmdConfirm->setObjectName(QStringLiteral("cmdConfirm"));
    cmdConfirm->setGeometry(px(2160), px(2700), px(1065) + 6, px(375) + 1);
    cmdConfirm->setAutoDefault(false);

    cmdCancel = new QPushButton(QStringLiteral("取 消(ESC)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(px(3750), px(2700), px(1065) + 6, px(375) + 1);
    cmdCancel->setAutoDefault(false);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(px(30), px(3150), px(1515), 18);

    lblUpdateDate = new QLabel(QStringLiteral("更新日期：2009.06.10"), this);
    lblUpdateDate->setObjectName(QStringLiteral("lblUpdateDate"));
    lblUpdateDate->setGeometry(px(6800) - px(2025) - 6, px(3150), px(2025), 18);
    lblUpdateDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    setTabOrder(ComboUserName, txtUserPwd);
    setTabOrder(txtUserPwd, cmdConfirm);
    setTabOrder(cmdConfirm, cmdCancel);
    for (QWidget* w : {picLogin, lblZov, Label2, Label3, lblVersion, lblUpdateDate})
        w->setFocusPolicy(Qt::NoFocus);

    connect(cmdConfirm, &QPushButton::clicked, this, [this] { cmdConfirm_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // The window sees its keys before its controls.
    ModCommon::PreviewKeys(this);
    ComboUserName->setFocus();
}

void frmLogon::Form_Load() {
    FailureTrap::Skip([] { StartupChecks::ConvertDbFiles(); });
    FailureTrap::Skip([this] { frmMain::CompanyTitle = getCompName(); });
    // The configuration database must be writable; done directly rather than through a shell command.
    FailureTrap::Skip(
        [] { ModCommon::SetFileAttr(ProgramFolder::path(QStringLiteral("DB\\Config\\Config.zov")), 0); });
    FailureTrap::Skip([this] { m_Users = ClsUser().GetUsers(); });
    FailureTrap::Skip([this] { fillUserList(); });
    FailureTrap::Skip([this] { ModCommon::CenterForm(this); });
    FailureTrap::Skip([this] { lblVersion->setText(ShortVersionText(ModInet::GetAppVersion())); });
    FailureTrap::Skip([] {
        const QString help = ProgramFolder::path(QStringLiteral("MainHelp.chm"));
        if (QFileInfo(help).isFile() && qApp) qApp->setProperty("HelpFile", help);
    });
    FailureTrap::Skip([this] { ModCommon::LoadSkinPicture(picLogin, QStringLiteral("Login")); });
    FailureTrap::Skip([this] { ModTabManager::ApplyFormStyle(this); });
    lblZov->raise();
}

void frmLogon::fillUserList() {
    ComboUserName->clear();
    if (!m_Users) return;
    int selected = -1;
    for (const ClsUserPtr& user : *m_Users) {
        if (user->IsDisplay()) ComboUserName->addItem(user->UserName());
        // The entry last added: an unlisted default user selects the listed user before it, or none.
        if (user->IsDefault()) selected = ComboUserName->count() - 1;
    }
    ComboUserName->setCurrentIndex(selected);
}

QString frmLogon::getCompName() {
    QString name;
    try {
        ConnectionPtr connection = Database::GetConnect(QStringLiteral("Admin"));
        RecordsetPtr rs =
            Database::GetTemplateRecordSet(QStringLiteral("select * from TBL_ProxyCompInfo "), connection);
        if (!rs) throw std::runtime_error("company information unreadable");
        if (rs->RecordCount() > 0) {
            rs->MoveFirst();
            const QVariant value = rs->Field(QStringLiteral("PROXY_CompName"));
            if (value.isNull()) throw std::runtime_error("company name is Null");
            name = value.toString();
            rs.reset();
            Database::CloseConnect(connection);
        }
    } catch (...) {
        ModCommon::ShowInternalError();
        name.clear();
    }
    return name;
}

void frmLogon::cmdConfirm_Click() {
    try {
        if (!m_Users) throw std::runtime_error("no user list");
        const QString picked = ComboUserName->currentText().trimmed();
        // Nothing picked is no user, even if some unlisted row has an empty name.
        if (picked.isEmpty()) return;
        ClsUserPtr user;
        for (const ClsUserPtr& candidate : *m_Users)
            if (candidate->UserName() == picked) {
                user = candidate;
                break;
            }
        if (!user) return;

        const QString typed = txtUserPwd->text().trimmed();
        if (user->CheckPassword(typed)) {
            // A clear password of an older database is replaced by its hash at its first good use.
            if (!PasswordHash::isHashRecord(user->UserPwd())) {
                user->setUserPwd(typed);
                user->UpData();
            }
            user->SetDefault(user->UserID().toInt());
            CurrentUser = user;
            auto* main = new frmMain();
            main->show();
            close();
            return;
        }

        Seams::messages().show(QStringLiteral("您输入的密码不正确，请重新输入。"),
                               Seams::OkOnly | Seams::IconInformation, QStringLiteral("提示"));
        txtUserPwd->clear();
        txtUserPwd->setFocus();
        ++FailCount;
        if (FailCount > 4) {
            Seams::messages().show(QStringLiteral("错误次数超过限制。"),
                                   Seams::OkOnly | Seams::IconInformation, QStringLiteral("提示"));
            Seams::process().exitNow(0);
            return;
        }
    } catch (...) {
        ModCommon::ShowInternalError();
    }
}

void frmLogon::cmdCancel_Click() {
    Database::CloseDatabase();
    Seams::process().exitNow(0);
}

bool frmLogon::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            cmdCancel_Click();
            return true;
        }
        // The help file the load found opens with F1 here too, as everywhere in the program.
        if (key->key() == Qt::Key_F1) {
            FailureTrap::Skip([] { HelpActions::OpenHelpFile(); });
            return true;
        }
        if (ModCommon::EnterMovesOn(this, key->key(), [this] { focusNextChild(); })) return true;
    }
    return QWidget::eventFilter(watched, event);
}
