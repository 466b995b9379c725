#include "core/PasswordHash.h"
#include "test_user_fixture.h"

namespace {

using namespace UserTesting;

class UserEdit : public UserWindowFixture {
protected:
    void SetUp() override {
        UserWindowFixture::SetUp();
        wang = addUser(qs("王外勤"), ClsUser::FieldStaff, true, qs("跑腿"));
    }
    // Opens the editor from the list: Add for 0, else Edit of that user; the script runs inside.
    void open(int id, std::function<void(frmUserEdit*)> script) {
        whenEditorOpens(std::move(script));
        if (id == 0) {
            list()->cmdAdd->click();
        } else {
            select(id);
            list()->cmdUpdate->click();
        }
        settle();
    }
    static UserRules::EditRights enabled(frmUserEdit* e) {
        return {e->txtUsrName->isEnabled(), e->txtUsrPwd->isEnabled(), e->cmbUsrAuth->isEnabled(),
                e->txtUsrDesc->isEnabled(), e->cmdSave->isEnabled()};
    }
    QString storedPwd(int id) { return column(id, "USR_Pwd").toString(); }

    int wang = 0;
};

TEST_F(UserEdit, RoleRulesInEveryModeAndTheSaveHandlerFollowsThem) {
    const int li = addUser(qs("李外勤"), ClsUser::FieldStaff);
    struct Case {
        const char* what;
        int signedOn;
        int edited; // 0 a new user
        UserRules::EditRights rights;
        int authTried; // chosen by code before the save
        int authStored;
    };
    const UserRules::EditRights all{true, true, true, true, true};
    const UserRules::EditRights own{true, true, false, true, true};
    const Case cases[] = {
        {"supervisor adds", 1, 0, all, 2, 2},          {"supervisor edits himself", 1, 1, own, 2, 1},
        {"supervisor edits another", 1, 2, all, 1, 1}, {"field staff edits himself", 2, 2, own, 1, 2},
        {"field staff views another", 2, 3, {}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int ids[] = {0, boss, wang, li};
        const int signedOn = c.signedOn == 1 ? boss : wang;
        const int edited = ids[c.edited];
        logOnAs(signedOn);
        const int before = userCount();
        seams->messages->shown.clear();
        open(edited, [&](frmUserEdit* e) {
            EXPECT_EQ(e->windowTitle(), edited ? qs("修改用户") : qs("新增用户"));
            EXPECT_EQ(enabled(e), c.rights);
            if (!edited) fillIn(e, qs("新人"), qs("pw"), 0);
            e->txtUsrDesc->setText(qs("改过"));
            e->cmbUsrAuth->setCurrentIndex(c.authTried);
            // The save key and the handler itself, whether the button is enabled or not.
            QTest::keyClick(e->txtUsrDesc, Qt::Key_F3);
            if (e->isVisible()) e->cmdSave_Click();
        });
        const int id =
            edited ? edited : queryAdmin(qs("SELECT max(USR_Id) FROM TBL_Admin_User")).value(0).toInt();
        // Each row is about an editor that opened: without one, every expectation below of a
        // row that saves nothing would hold all the same.
        EXPECT_EQ(editorsOpened, 1);
        EXPECT_EQ(userCount(), before + (edited ? 0 : 1));
        EXPECT_EQ(column(id, "USR_Auth").toInt(), c.authStored);
        EXPECT_EQ(column(id, "USR_Desc").toString() == qs("改过"), c.rights.save);
        EXPECT_EQ(shownTexts().size(), c.rights.save ? 1 : 0);
        // The next row starts afresh: its users as set up, no editor script, no box, no list.
        execAdmin(qs("DELETE FROM TBL_Admin_User WHERE USR_Id NOT IN (?, ?, ?)"), {boss, wang, li});
        execAdmin(qs("UPDATE TBL_Admin_User SET USR_Desc = '', USR_Auth = ? WHERE USR_Id = ?"), {1, boss});
        execAdmin(qs("UPDATE TBL_Admin_User SET USR_Desc = '', USR_Auth = ? WHERE USR_Id <> ?"), {2, boss});
        seams->dialogs->onExec = [](QDialog*) { return 0; };
        editorsOpened = 0;
        list()->Unload();
        settle();
    }
}

TEST_F(UserEdit, AnEditorOpenedForANewUserByFieldStaffSavesNothing) {
    logOnAs(wang);
    frmUserEdit editor;
    editor.setMode(qs("NEW"));
    whenEditorOpens([&](frmUserEdit* e) {
        EXPECT_EQ(enabled(e), UserRules::EditRights{});
        fillIn(e, qs("新人"), qs("pw"), 1);
        e->cmdSave_Click();
    });
    editor.ShowForm(std::make_shared<ClsUser>());
    EXPECT_EQ(userCount(), 2);
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(UserEdit, ANewUsersPasswordIsStoredAsAnArgon2idRecordThatTheLogonAccepts) {
    logOnAs(boss);
    open(0, [&](frmUserEdit* e) {
        EXPECT_EQ(e->txtUsrPwd->echoMode(), QLineEdit::Password);
        EXPECT_EQ(e->txtUsrPwd->maxLength(), 20);
        fillIn(e, qs("  新人 "), qs(" Secret1 "), 2, qs(" 新来的 "));
        e->cmdSave->click();
        EXPECT_FALSE(e->isVisible());
    });
    EXPECT_EQ(shownTexts(), QStringList{qs("用户添加成功！")});
    EXPECT_EQ(seams->messages->shown[0].title, qs("提示"));
    EXPECT_EQ(seams->messages->shown[0].icon(), int(Seams::IconInformation));
    const int id =
        queryAdmin(qs("SELECT USR_Id FROM TBL_Admin_User WHERE USR_Name = ?"), {qs("新人")}).value(0).toInt();
    ASSERT_GT(id, 0);
    const QString stored = storedPwd(id);
    EXPECT_TRUE(stored.startsWith(qs("$argon2id$"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(qs("Secret1")));
    EXPECT_EQ(column(id, "USR_Desc").toString(), qs("新来的"));
    EXPECT_EQ(column(id, "USR_Auth").toInt(), 2);
    ClsUser reread;
    reread.setStoredPwd(stored);
    EXPECT_TRUE(reread.CheckPassword(qs("Secret1")));
    EXPECT_FALSE(reread.CheckPassword(qs("secret1")));
    // The list was read again.
    EXPECT_GT(rowOf(id), 0);

    // An empty password is allowed for a new user and stored as the hash of the empty text.
    open(0, [&](frmUserEdit* e) {
        fillIn(e, qs("无密码"), QString(), 2);
        e->cmdSave->click();
    });
    ClsUser blank;
    blank.setStoredPwd(queryAdmin(qs("SELECT USR_Pwd FROM TBL_Admin_User WHERE USR_Name = ?"), {qs("无密码")})
                           .value(0)
                           .toString());
    EXPECT_TRUE(PasswordHash::isHashRecord(blank.UserPwd()));
    EXPECT_TRUE(blank.CheckPassword(QString()));
}

TEST_F(UserEdit, AnEmptyPasswordBoxKeepsTheStoredPasswordByteForByte) {
    execAdmin(qs("UPDATE TBL_Admin_User SET USR_Pwd = ? WHERE USR_Id = ?"),
              {PasswordHash::hash(qs("old")), wang});
    const QString before = storedPwd(wang);
    logOnAs(boss);
    open(wang, [&](frmUserEdit* e) {
        // A stored password is never put into the box.
        EXPECT_EQ(e->txtUsrPwd->text(), qs(""));
        e->txtUsrDesc->setText(qs("新说明"));
        e->cmdSave->click();
    });
    EXPECT_EQ(shownTexts(), QStringList{qs("用户修改成功！")});
    EXPECT_EQ(storedPwd(wang), before);
    EXPECT_EQ(column(wang, "USR_Desc").toString(), qs("新说明"));

    open(wang, [&](frmUserEdit* e) {
        e->txtUsrPwd->setText(qs("new"));
        e->cmdSave->click();
    });
    ClsUser changed;
    changed.setStoredPwd(storedPwd(wang));
    EXPECT_NE(storedPwd(wang), before);
    EXPECT_TRUE(changed.CheckPassword(qs("new")));
    EXPECT_FALSE(changed.CheckPassword(qs("old")));
}

TEST_F(UserEdit, AnOwnEditTakesEffectInCurrentUserAtOnce) {
    logOnAs(wang);
    open(wang, [&](frmUserEdit* e) {
        e->txtUsrName->setText(qs("王大"));
        e->txtUsrPwd->setText(qs("mine"));
        e->cmdSave->click();
    });
    EXPECT_EQ(CurrentUser->UserName(), qs("王大"));
    EXPECT_TRUE(CurrentUser->CheckPassword(qs("mine")));
    EXPECT_EQ(CurrentUser->UserAuth(), ClsUser::FieldStaff);
    EXPECT_EQ(column(wang, "USR_Name").toString(), qs("王大"));

    // Another user's edit leaves CurrentUser alone.
    logOnAs(boss);
    const ClsUserPtr me = CurrentUser;
    open(wang, [&](frmUserEdit* e) {
        e->txtUsrName->setText(qs("王二"));
        e->cmdSave->click();
    });
    EXPECT_EQ(CurrentUser, me);
    EXPECT_EQ(CurrentUser->UserName(), qs("老板"));
}

TEST_F(UserEdit, NamesTakenByAnotherUserAreRefusedOnAddAndOnRename) {
    addUser(qs("Admin"), ClsUser::Supervisor);
    const int dup = addUser(qs("重名"), ClsUser::FieldStaff);
    addUser(qs("重名"), ClsUser::FieldStaff);
    const int lower = addUser(qs("lower"), ClsUser::FieldStaff);
    logOnAs(boss);
    struct Case {
        const char* what;
        int edited; // 0 a new user
        const char* name;
        bool refused;
    };
    const Case cases[] = {
        {"add an existing name", 0, "王外勤", true},
        {"add it between blanks", 0, " 王外勤  ", true},
        {"add it in other letter case", 0, "ADMIN", true},
        {"rename to another user's name", wang, "老板", true},
        {"rename to it in other letter case", wang, "admin", true},
        {"keep an older database's duplicate", dup, "重名", false},
        {"change only one's own letter case", lower, "LOWER", false},
        {"rename to a free name", wang, "王新", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seams->messages->shown.clear();
        const int before = userCount();
        open(c.edited, [&](frmUserEdit* e) {
            if (!c.edited) fillIn(e, {}, qs("pw"), 2);
            // Typed over the name shown, a character a key, as an input method hands them over.
            e->txtUsrName->setFocus();
            e->txtUsrName->selectAll();
            for (const QChar ch : qs(c.name))
                QTest::sendKeyEvent(QTest::Click, e->txtUsrName, Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
            ASSERT_EQ(e->txtUsrName->text(), qs(c.name));
            e->cmdSave->click();
            if (c.refused) {
                EXPECT_EQ(QApplication::focusWidget(), e->txtUsrName);
            }
        });
        EXPECT_EQ(stayedOpen, c.refused);
        if (c.refused) {
            // Adding and renaming are refused each in its own words.
            EXPECT_EQ(shownTexts(), QStringList{c.edited ? qs("该用户姓名已存在，无法修改！")
                                                         : qs("该用户姓名已存在，无法添加！")});
            EXPECT_EQ(seams->messages->shown[0].icon(), int(Seams::IconExclamation));
            EXPECT_EQ(userCount(), before);
        } else {
            EXPECT_EQ(shownTexts(), QStringList{c.edited ? qs("用户修改成功！") : qs("用户添加成功！")});
        }
    }
    EXPECT_EQ(column(wang, "USR_Name").toString(), qs("王新"));
    EXPECT_EQ(column(lower, "USR_Name").toString(), qs("LOWER"));
}

TEST_F(UserEdit, ChecksPutTheFocusOnTheirFieldAndLongStoredTextsAreShownWhole) {
    const QString desc100 = qs("说").repeated(100);
    const int full = addUser(qs("满"), ClsUser::FieldStaff, true, desc100);
    const int over = addUser(qs("超"), ClsUser::FieldStaff, true, desc100 + qs("多"));
    const int longName = addUser(qs("名").repeated(21), ClsUser::FieldStaff);
    logOnAs(boss);
    struct Case {
        const char* what;
        int edited;
        std::function<void(frmUserEdit*)> change;
        const char* message; // nothing: saved
        const char* field;
    };
    const Case cases[] = {
        {"blank name", 0, [](frmUserEdit* e) { fillIn(e, qs("   "), {}, 2); }, "用户姓名不能为空！",
         "txtUsrName"},
        {"no authority", 0, [](frmUserEdit* e) { fillIn(e, qs("新"), qs("pw"), 0, qs("说明")); },
         "请选择用户权限！", "cmbUsrAuth"},
        {"a stored name of 21", longName, [](frmUserEdit*) {}, "用户姓名长度不能超过20！", "txtUsrName"},
        {"a stored description of 101", over, [](frmUserEdit*) {}, "用户说明长度不能超过100！", "txtUsrDesc"},
        {"a stored description of 100", full, [](frmUserEdit*) {}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seams->messages->shown.clear();
        open(c.edited, [&](frmUserEdit* e) {
            c.change(e);
            e->cmdSave->click();
            if (c.field) {
                EXPECT_EQ(QApplication::focusWidget()->objectName(), qs(c.field));
            }
        });
        if (c.message) {
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(shownTexts(), QStringList{qs(c.message)});
            EXPECT_EQ(seams->messages->shown[0].title, qs("提示"));
        } else {
            EXPECT_EQ(shownTexts(), QStringList{qs("用户修改成功！")});
        }
    }
    EXPECT_EQ(column(full, "USR_Desc").toString(), desc100);
    EXPECT_EQ(column(over, "USR_Desc").toString(), desc100 + qs("多"));
    EXPECT_EQ(column(longName, "USR_Name").toString(), qs("名").repeated(21));
}

TEST_F(UserEdit, AFailedSaveKeepsTheDialogOpenWithoutSuccessAndTheListedUserUnchanged) {
    execAdmin(qs(
        "CREATE TRIGGER refuse_insert BEFORE INSERT ON TBL_Admin_User BEGIN SELECT RAISE(ABORT, 'no'); END"));
    // An update that writes no row.
    execAdmin(
        qs("CREATE TRIGGER ignore_update BEFORE UPDATE ON TBL_Admin_User BEGIN SELECT RAISE(IGNORE); END"));
    logOnAs(boss);
    open(0, [&](frmUserEdit* e) {
        fillIn(e, qs("新人"), qs("pw"), 2);
        e->cmdSave->click();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(shownTexts(), QStringList{qs("更新数据库失败。程序发生内部错误！")});
    EXPECT_EQ(userCount(), 2);

    seams->messages->shown.clear();
    open(wang, [&](frmUserEdit* e) {
        e->txtUsrName->setText(qs("王改"));
        e->cmdSave->click();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(column(wang, "USR_Name").toString(), qs("王外勤"));
    // Opened again, it shows the user as stored, not the name that was not saved.
    open(wang, [&](frmUserEdit* e) { EXPECT_EQ(e->txtUsrName->text(), qs("王外勤")); });
}

TEST_F(UserEdit, KeysSaveCancelAndMoveOn) {
    logOnAs(boss);
    open(wang, [&](frmUserEdit* e) {
        e->txtUsrName->setFocus();
        QTest::keyClick(e->txtUsrName, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), e->txtUsrPwd);
        e->txtUsrDesc->setText(qs("不保存"));
        QTest::keyClick(e->txtUsrDesc, Qt::Key_Escape);
        EXPECT_FALSE(e->isVisible());
    });
    open(wang, [&](frmUserEdit* e) {
        e->txtUsrDesc->setText(qs("也不保存"));
        e->close();
    });
    EXPECT_EQ(column(wang, "USR_Desc").toString(), qs("跑腿"));
    EXPECT_TRUE(shownTexts().isEmpty());
    open(wang, [&](frmUserEdit* e) {
        e->txtUsrDesc->setText(qs("保存"));
        QTest::keyClick(e->cmbUsrAuth, Qt::Key_F3);
    });
    EXPECT_EQ(column(wang, "USR_Desc").toString(), qs("保存"));
    // A typed name stops at 20 characters.
    open(0, [&](frmUserEdit* e) {
        QTest::keyClicks(e->txtUsrName, qs("abcdefghijklmnopqrstuvwxyz"));
        EXPECT_EQ(e->txtUsrName->text(), qs("abcdefghijklmnopqrst"));
    });
}

} // namespace
