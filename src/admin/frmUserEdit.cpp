#include "admin/frmUserEdit.h"

#include "admin/AdminForms.h"
#include "admin/TypedLength.h"
#include "core/Database.h"
#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/Seams.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

using AdminForms::make;
using FailureTrap::RunCommand;
using FailureTrap::Skip;

namespace {

const QColor Beige(247, 241, 227);

} // namespace

frmUserEdit::frmUserEdit(UserEditHost* host, QWidget* parent) : QDialog(parent), m_host(host) {
    buildControls();
    Form_Load();
}

void frmUserEdit::buildControls() {
    AdminForms::makeDialog(this, QStringLiteral("frmUserEdit"), QStringLiteral("用户编辑"), 5160, 3420);

    frmEdit = make<QGroupBox>(this, "frmEdit", 120, 60, 4920, 2520, QStringLiteral("编辑"));

    const auto label = [this](const char* name, const QString& text, int top) {
        auto* l = make<QLabel>(frmEdit, name, 240, top, 1080, 300, text);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    const auto box = [this](const char* name, int top) {
        return make<QLineEdit>(frmEdit, name, 1380, top, 3240, 300);
    };
    lblUsrName = label("lblUsrName", QStringLiteral("用户姓名："), 420);
    txtUsrName = box("txtUsrName", 420);
    lblUsrPwd = label("lblUsrPwd", QStringLiteral("用户密码："), 960);
    txtUsrPwd = box("txtUsrPwd", 960);
    lblUsrAuth = label("lblUsrAuth", QStringLiteral("用户权限："), 1500);
    cmbUsrAuth = make<QComboBox>(frmEdit, "cmbUsrAuth", 1380, 1500, 3240, 300);
    cmbUsrAuth->setEditable(false);
    lblUsrDesc = label("lblUsrDesc", QStringLiteral("用户说明："), 2040);
    txtUsrDesc = box("txtUsrDesc", 2040);

    // A name or description longer than the box takes can only come from the database; it is shown
    // whole, so that the check on save sees it rather than a silently shortened one.
    LimitTypedLength(txtUsrName, 20);
    LimitTypedLength(txtUsrDesc, 50);
    ModCommon::SetMaxLength(txtUsrPwd, 20);
    txtUsrPwd->setEchoMode(QLineEdit::Password);
    txtUsrPwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    txtUsrPwd->setAttribute(Qt::WA_InputMethodEnabled, false);
    txtUsrDesc->setAttribute(Qt::WA_InputMethodEnabled, true);

    cmdSave = make<QPushButton>(this, "cmdSave", 1500, 2760, 1200, 375, QStringLiteral("保存(F3)"));
    cmdCancel = make<QPushButton>(this, "cmdCancel", 3000, 2760, 1200, 375, QStringLiteral("取消(ESC)"));
    for (QPushButton* b : {cmdSave, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    setTabOrder(txtUsrName, txtUsrPwd);
    setTabOrder(txtUsrPwd, cmbUsrAuth);
    setTabOrder(cmbUsrAuth, txtUsrDesc);
    setTabOrder(txtUsrDesc, cmdSave);
    setTabOrder(cmdSave, cmdCancel);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // The window sees its keys before its controls.
    ModCommon::PreviewKeys(this);
}

void frmUserEdit::Form_Load() {
    Skip([&] {
        ModCommon::SetBackColor(this, Beige);
        ModCommon::SetBackColor(frmEdit, Beige);
        for (QLabel* l : {lblUsrName, lblUsrPwd, lblUsrAuth, lblUsrDesc})
            ModCommon::SetBackColor(l, Beige);
    });
    Skip([&] {
        cmbUsrAuth->addItems(UserRules::AuthItems());
        cmbUsrAuth->setCurrentIndex(0);
    });
    Skip([&] { InitForm(); });
    Skip([&] { ModCommon::CenterForm(this); });
}

int frmUserEdit::ShowForm(const ClsUserPtr& user) {
    m_user = user;
    InitForm();
    txtUsrName->setFocus();
    return Seams::dialogs().exec(this);
}

bool frmUserEdit::ownAccount() const {
    return m_user && CurrentUser && m_user->UserID() == CurrentUser->UserID();
}

UserRules::EditRights frmUserEdit::rights() const {
    return UserRules::RightsFor(isNewMode(), CurrentUser ? CurrentUser->UserAuth() : 0, ownAccount());
}

void frmUserEdit::InitForm() {
    if (!m_user) m_user = std::make_shared<ClsUser>();
    Skip([&] { txtUsrName->setText(m_user->UserName()); });
    Skip([&] { txtUsrDesc->setText(m_user->UserDesc()); });
    Skip([&] {
        const int auth = m_user->UserAuth();
        if (auth >= 0 && auth < cmbUsrAuth->count()) cmbUsrAuth->setCurrentIndex(auth);
    });
    // A stored password is never put into the box.
    Skip([&] { txtUsrPwd->clear(); });
    if (isNewMode()) {
        m_user = std::make_shared<ClsUser>();
        setWindowTitle(QStringLiteral("新增用户"));
    } else {
        setWindowTitle(QStringLiteral("修改用户"));
    }
    const UserRules::EditRights r = rights();
    txtUsrName->setEnabled(r.name);
    txtUsrPwd->setEnabled(r.password);
    cmbUsrAuth->setEnabled(r.authority);
    txtUsrDesc->setEnabled(r.description);
    cmdSave->setEnabled(r.save);
}

std::optional<QStringList> frmUserEdit::UsersNamed(const QString& name) {
    if (!Database::OpenDatabase(QStringLiteral("admin"))) return std::nullopt;
    QStringList keys;
    const bool read = Database::ForEachRow(
        QStringLiteral("SELECT USR_Id FROM TBL_Admin_User WHERE USR_Name = ? COLLATE NOCASE"), {name},
        [&](const Database::Row& row) {
            keys << row.text(0);
            return true;
        });
    Database::CloseDatabase();
    if (!read) return std::nullopt;
    return keys;
}

void frmUserEdit::refuse(const UserRules::Refusal& refusal) {
    using F = UserRules::Field;
    QWidget* field = refusal.field == F::Password      ? static_cast<QWidget*>(txtUsrPwd)
                     : refusal.field == F::Authority   ? static_cast<QWidget*>(cmbUsrAuth)
                     : refusal.field == F::Description ? static_cast<QWidget*>(txtUsrDesc)
                                                       : static_cast<QWidget*>(txtUsrName);
    field->setFocus();
    Seams::messages().show(refusal.message, Seams::OkOnly | Seams::IconExclamation, QStringLiteral("提示"));
}

bool frmUserEdit::DataCheck() {
    const QString name = UserRules::TrimmedName(txtUsrName->text());
    // Asked first; a table that cannot be read only matters once the other checks have passed.
    const std::optional<QStringList> sameName = UsersNamed(name);
    const UserRules::Entry entry{txtUsrName->text(), txtUsrPwd->text(), txtUsrDesc->text(),
                                 cmbUsrAuth->currentIndex()};
    if (const auto refusal = UserRules::CheckEntry(entry)) {
        refuse(*refusal);
        return false;
    }
    if (!sameName) throw std::runtime_error("user names unreadable");
    // Two users of one name would leave one of them unable to log on. Keeping an unchanged name is
    // no rename, so an older database's duplicates can still be edited.
    bool taken = false;
    if (isNewMode())
        taken = !sameName->isEmpty();
    else if (name != m_user->UserName())
        for (const QString& key : *sameName)
            if (key != m_user->UserID()) taken = true;
    if (taken) {
        refuse(UserRules::NameTaken(isNewMode()));
        return false;
    }
    return true;
}

void frmUserEdit::cmdSave_Click() {
    RunCommand([&] {
        // The disabled button is not the only guard: a key or code reaching here is refused too.
        const UserRules::EditRights r = rights();
        if (!r.save) return;
        if (!DataCheck()) return;

        // Changes go to a copy first: a save that writes nothing leaves the listed user as it was.
        ClsUser changed = *m_user;
        changed.setUserName(UserRules::TrimmedName(txtUsrName->text()));
        changed.setUserDesc(txtUsrDesc->text().trimmed());
        if (r.authority) changed.setUserAuth(cmbUsrAuth->currentIndex());
        // On edit an empty box keeps the stored password as it is; only a new one is hashed.
        if (isNewMode() || !txtUsrPwd->text().isEmpty()) changed.setUserPwd(txtUsrPwd->text().trimmed());
        const bool written = isNewMode() ? changed.Save() != nullptr : changed.UpData() != nullptr;
        if (!written) return;
        *m_user = changed;

        done(QDialog::Accepted);
        if (isNewMode()) {
            if (m_host) m_host->ShowAddInfo();
        } else {
            if (m_host) m_host->ShowEditInfo();
            if (CurrentUser && CurrentUser->UserID() == m_user->UserID()) CurrentUser = m_user;
        }
        if (m_host) m_host->bindData();
    });
}

void frmUserEdit::cmdCancel_Click() {
    reject();
}

bool frmUserEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_F3:
            if (cmdSave->isEnabled()) cmdSave_Click();
            return true;
        case Qt::Key_Escape:
            cmdCancel_Click();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            AdminForms::enterMovesOn(this);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
