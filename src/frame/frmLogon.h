#pragma once

#include "core/ClsUser.h"

#include <QString>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The logon window "系统登录", the process's first window. The start-up checks run before it is
// made (StartupChecks::run); its load runs in the constructor.
class frmLogon : public QWidget {
    Q_OBJECT
public:
    explicit frmLogon(bool autoUpdate = false, QWidget* parent = nullptr);

    // The agency's name from TBL_ProxyCompInfo, the empty text when there is none.
    QString getCompName();

    // Controls, by the names the rest of the console and its tests use.
    QLabel* picLogin = nullptr;
    QLabel* lblZov = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboUserName = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtUserPwd = nullptr;
    QPushButton* cmdConfirm = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblUpdateDate = nullptr;

    // Window state.
    std::optional<UserList> m_Users; // every user, listed or not; nothing when the table could not be read
    bool m_AutoUpdate = false;
    short FailCount = 0;

    void cmdConfirm_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    void fillUserList();
};
