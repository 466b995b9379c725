#pragma once

#include "admin/UserRules.h"
#include "core/ClsUser.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the editor tells the window that opened it after a save.
class UserEditHost {
public:
    virtual void ShowAddInfo() = 0;
    virtual void ShowEditInfo() = 0;
    virtual void bindData() = 0;

protected:
    ~UserEditHost() = default;
};

// "用户编辑": the modal dialog in which one user is added (Mode "NEW") or edited (any other mode),
// under the role rules of the signed-on user. Made afresh each time it is shown.
class frmUserEdit : public QDialog {
    Q_OBJECT
public:
    explicit frmUserEdit(UserEditHost* host = nullptr, QWidget* parent = nullptr);

    QString Mode() const { return m_mode; }
    void setMode(const QString& mode) { m_mode = mode; }
    bool isNewMode() const { return m_mode == QLatin1String("NEW"); }

    // Takes the user to edit (the very object, which a successful edit changes), applies the mode and
    // the role rules, and shows the dialog modally; returns when it has closed.
    int ShowForm(const ClsUserPtr& user);
    // Fills the fields from the edited user and opens or closes them by the role rules.
    void InitForm();
    // True when the fields may be saved; otherwise the reason has been shown.
    bool DataCheck();

    // The rules that apply to the edited account and the signed-on user now.
    UserRules::EditRights rights() const;
    ClsUserPtr editedUser() const { return m_user; }

    void cmdSave_Click();
    void cmdCancel_Click();

    QGroupBox* frmEdit = nullptr;
    QLabel* lblUsrName = nullptr;
    QLineEdit* txtUsrName = nullptr;
    QLabel* lblUsrPwd = nullptr;
    QLineEdit* txtUsrPwd = nullptr;
    QLabel* lblUsrAuth = nullptr;
    QComboBox* cmbUsrAuth = nullptr;
    QLabel* lblUsrDesc = nullptr;
    QLineEdit* txtUsrDesc = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    bool ownAccount() const;
    void refuse(const UserRules::Refusal& refusal);
    // The keys of the users whose name is the given one, letter case aside; nothing when the table
    // could not be read.
    static std::optional<QStringList> UsersNamed(const QString& name);

    UserEditHost* m_host;
    QString m_mode;
    ClsUserPtr m_user;
};
