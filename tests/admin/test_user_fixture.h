#pragma once

// The main window with the user windows registered, real users in the business database, one of
// them logged on, and the user editor driven through the dialog seam.

#include "admin/UserWindows.h"
#include "admin/frmUserEdit.h"
#include "admin/frmUserList.h"
#include "frame/test_main_fixture.h"
#include "sheet/SpreadGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace UserTesting {

inline QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class UserWindowFixture : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        RegisterUserWindows();
        boss = addUser(qs("老板"), ClsUser::Supervisor);
    }

    // Inserts a user row as the set-up step or an older version would have; its key.
    int addUser(const QString& name, int auth, bool display = true, const QString& desc = QString(),
                const QString& pwd = QStringLiteral("x")) {
        execAdmin(qs("INSERT INTO TBL_Admin_User (USR_Name, USR_Pwd, USR_Auth, USR_Desc, USR_Default, "
                     "USR_Display) VALUES (?, ?, ?, ?, 0, ?)"),
                  {name, pwd, auth, desc, display ? 1 : 0});
        return queryAdmin(qs("SELECT max(USR_Id) FROM TBL_Admin_User")).value(0).toInt();
    }
    QVariant column(int id, const char* name) {
        return queryAdmin(qs("SELECT ") + qs(name) + qs(" FROM TBL_Admin_User WHERE USR_Id = ?"), {id})
            .value(0);
    }
    int userCount() { return queryAdmin(qs("SELECT count(*) FROM TBL_Admin_User")).value(0).toInt(); }

    // The user of the key logs on, as the logon window would set it, and the main window opens.
    void logOnAs(int id) {
        closeMain();
        CurrentUser.reset();
        const std::optional<UserList> users = ClsUser().GetUsers();
        ASSERT_TRUE(users);
        for (const ClsUserPtr& u : *users)
            if (u->UserID() == QString::number(id)) CurrentUser = u;
        ASSERT_TRUE(CurrentUser);
        openMain();
        seams->messages->shown.clear(); // the main window's own notices
    }

    // The list, opened by its navigation label.
    frmUserList* list() {
        if (auto* w = ChildForm::Instance<frmUserList>()) return w;
        main->navigationLabel_Click(main->lblUserManagement);
        settle();
        return ChildForm::Instance<frmUserList>();
    }
    QStringList listedNames() {
        QStringList out;
        SpreadGrid* g = list()->fpSpreadUser;
        for (int r = 1; r <= g->maxRows(); ++r)
            out << g->text(frmUserList::NameColumn, r);
        return out;
    }
    // The list row of the user's key, 0 when not listed.
    int rowOf(int id) {
        SpreadGrid* g = list()->fpSpreadUser;
        for (int r = 1; r <= g->maxRows(); ++r)
            if (g->text(frmUserList::KeyColumn, r) == QString::number(id)) return r;
        return 0;
    }
    void select(int id) {
        const int row = rowOf(id);
        ASSERT_GT(row, 0) << "not listed: " << id;
        list()->fpSpreadUser->setActiveCell(1, row);
    }

    // Each editor the code opens runs this script while it is "open"; its answer is the result.
    // The editor is shown, so that focus can be seen.
    void whenEditorOpens(std::function<void(frmUserEdit*)> script) {
        editorsOpened = 0;
        seams->dialogs->onExec = [this, script](QDialog* d) {
            auto* editor = qobject_cast<frmUserEdit*>(d);
            if (!editor) return 0;
            ++editorsOpened;
            editor->show();
            QApplication::setActiveWindow(editor);
            settle();
            script(editor);
            const bool open = editor->isVisible();
            stayedOpen = open;
            editor->hide();
            QApplication::setActiveWindow(main.get());
            return open ? int(QDialog::Rejected) : editor->result();
        };
    }
    static void fillIn(frmUserEdit* e, const QString& name, const QString& pwd, int auth,
                       const QString& desc = QString()) {
        e->txtUsrName->setText(name);
        e->txtUsrPwd->setText(pwd);
        e->cmbUsrAuth->setCurrentIndex(auth);
        e->txtUsrDesc->setText(desc);
    }

    int boss = 0;
    int editorsOpened = 0;
    bool stayedOpen = false;
};

} // namespace UserTesting
