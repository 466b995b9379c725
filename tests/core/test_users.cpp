#include "ProgramFolderFixture.h"
#include "core/ClsUser.h"
#include "core/Database.h"
#include "core/PasswordHash.h"

namespace {

class UsersTest : public ProgramFolderFixture {
protected:
    // Inserts a user row directly, as an older database or another program would have.
    void addRow(const QString& name, const QString& pwd, int auth = 1, int def = 0, int display = 1) {
        execAdmin(
            QStringLiteral("INSERT INTO TBL_Admin_User (USR_Name, USR_Pwd, USR_Auth, USR_Desc, USR_Default, "
                           "USR_Display) VALUES (?, ?, ?, '', ?, ?)"),
            {name, pwd, auth, def, display});
    }
    ClsUserPtr userNamed(const QString& name) {
        auto users = ClsUser().GetUsers();
        if (!users) return nullptr;
        for (const auto& u : *users)
            if (u->UserName() == name) return u;
        return nullptr;
    }
    QVariantList defaults() {
        return queryAdmin(QStringLiteral("SELECT USR_Default FROM TBL_Admin_User ORDER BY USR_Id"));
    }
};

TEST_F(UsersTest, SetDefaultMarksExactlyOneUser) {
    for (int i = 1; i <= 6; ++i)
        addRow(QStringLiteral("u%1").arg(i), QStringLiteral("p"), 1, i == 2 ? 1 : 0);
    ClsUser().SetDefault(5);
    EXPECT_EQ(defaults(), (QVariantList{0, 0, 0, 0, 1, 0}));
    ClsUser().SetDefault(99);
    EXPECT_EQ(defaults(), (QVariantList{0, 0, 0, 0, 0, 0}));
}

TEST_F(UsersTest, SetDefaultIsAllOrNothing) {
    for (int i = 1; i <= 3; ++i)
        addRow(QStringLiteral("u%1").arg(i), QStringLiteral("p"), 1, i == 1 ? 1 : 0);
    // The second update fails: the first must not stay, or nobody would be preselected.
    execAdmin(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF USR_Default ON TBL_Admin_User "
                             "WHEN NEW.USR_Default = 1 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ClsUser().SetDefault(3);
    EXPECT_EQ(defaults(), (QVariantList{1, 0, 0}));
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(seams->messages->shown[0].text, QStringLiteral("更新数据库失败。程序发生内部错误！"));
}

TEST_F(UsersTest, UsersComeInTableOrderWithTheirStoredForm) {
    addRow(QStringLiteral("张三"), QStringLiteral("clear"), 2, 1, 0);
    addRow(QStringLiteral("O'Brien"), QStringLiteral("x"));
    auto users = ClsUser().GetUsers();
    ASSERT_TRUE(users);
    ASSERT_EQ(users->size(), 2u);
    const ClsUser& first = *users->at(0);
    EXPECT_EQ(first.UserID(), QStringLiteral("1"));
    EXPECT_EQ(first.UserName(), QStringLiteral("张三"));
    EXPECT_EQ(first.UserPwd(), QStringLiteral("clear"));
    EXPECT_EQ(first.UserAuth(), 2);
    EXPECT_TRUE(first.IsDefault());
    EXPECT_FALSE(first.IsDisplay());
    EXPECT_EQ(users->at(1)->UserName(), QStringLiteral("O'Brien"));
    EXPECT_FALSE(Database::SharedConnection()->isOpen());
}

TEST_F(UsersTest, ANullNameReachesTheCaller) {
    execAdmin(QStringLiteral(
        "INSERT INTO TBL_Admin_User (USR_Name, USR_Auth, USR_Default, USR_Display) VALUES (NULL, 1, 0, 1)"));
    EXPECT_THROW(ClsUser().GetUsers(), std::invalid_argument);
}

TEST_F(UsersTest, LegacyClearPasswordMatchesExactly) {
    addRow(QStringLiteral("old"), QStringLiteral("Secret1"));
    ClsUserPtr u = userNamed(QStringLiteral("old"));
    ASSERT_TRUE(u);
    EXPECT_TRUE(u->CheckPassword(QStringLiteral("Secret1")));
    EXPECT_FALSE(u->CheckPassword(QStringLiteral("secret1")));
    EXPECT_FALSE(u->CheckPassword(QStringLiteral("Secret1 ")));
    EXPECT_FALSE(u->CheckPassword(QString()));
}

TEST_F(UsersTest, NewPasswordsAreStoredAsSaltedHashesOnly) {
    ClsUser a;
    a.setUserName(QStringLiteral("a"));
    a.setUserAuth(1);
    a.setUserPwd(QStringLiteral("same-password"));
    ClsUser b;
    b.setUserName(QStringLiteral("b"));
    b.setUserAuth(2);
    b.setUserPwd(QStringLiteral("same-password"));
    ASSERT_EQ(a.Save(), &a);
    ASSERT_EQ(b.Save(), &b);
    const QVariantList stored =
        queryAdmin(QStringLiteral("SELECT USR_Pwd FROM TBL_Admin_User ORDER BY USR_Id"));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_NE(stored[0], stored[1]);
    for (const QVariant& s : stored) {
        EXPECT_TRUE(PasswordHash::isHashRecord(s.toString()));
        EXPECT_FALSE(s.toString().contains(QStringLiteral("same-password")));
    }
    EXPECT_TRUE(userNamed(QStringLiteral("b"))->CheckPassword(QStringLiteral("same-password")));
    EXPECT_FALSE(userNamed(QStringLiteral("b"))->CheckPassword(QStringLiteral("Same-password")));
}

TEST_F(UsersTest, EmptyPasswordIsHashedAndAcceptsOnlyAnEmptyEntry) {
    ClsUser u;
    u.setUserName(QStringLiteral("e"));
    u.setUserAuth(1);
    u.setUserPwd(QString());
    EXPECT_TRUE(PasswordHash::isHashRecord(u.UserPwd()));
    EXPECT_TRUE(u.CheckPassword(QString()));
    EXPECT_FALSE(u.CheckPassword(QStringLiteral(" ")));
}

TEST_F(UsersTest, SaveThenUpdateWorksOnTheNewRowAndKeepsThePassword) {
    addRow(QStringLiteral("first"), QStringLiteral("x"));
    ClsUser u;
    u.setUserName(QStringLiteral("new"));
    u.setUserAuth(2);
    u.setUserDesc(QStringLiteral("外勤"));
    u.setUserPwd(QStringLiteral("pw"));
    ASSERT_EQ(u.Save(), &u);
    EXPECT_EQ(u.UserID(), QStringLiteral("2"));
    // A new row takes the columns' defaults: listed, not preselected.
    EXPECT_EQ(queryAdmin(QStringLiteral("SELECT USR_Display FROM TBL_Admin_User WHERE USR_Id = 2")),
              QVariantList{1});
    const QString stored = u.UserPwd();
    u.setUserName(QStringLiteral("renamed"));
    u.setUserDesc(QVariant()); // a Null leaves the description
    u.setUserPwd(QVariant());  // and the password
    ASSERT_EQ(u.UpData(), &u);
    EXPECT_EQ(queryAdmin(QStringLiteral("SELECT USR_Name FROM TBL_Admin_User ORDER BY USR_Id")),
              (QVariantList{QStringLiteral("first"), QStringLiteral("renamed")}));
    ClsUserPtr reread = userNamed(QStringLiteral("renamed"));
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->UserPwd(), stored);
    EXPECT_EQ(reread->UserDesc(), QStringLiteral("外勤"));
    // Written back unchanged, a read object keeps its stored password.
    ASSERT_EQ(reread->UpData(), reread.get());
    EXPECT_TRUE(userNamed(QStringLiteral("renamed"))->CheckPassword(QStringLiteral("pw")));
}

TEST_F(UsersTest, UpdateAndDeleteOfAMissingRowReportNothingWritten) {
    ClsUser ghost;
    ghost.setUserID(QStringLiteral("42"));
    ghost.setUserName(QStringLiteral("ghost"));
    EXPECT_EQ(ghost.UpData(), nullptr);
    EXPECT_FALSE(ghost.DelData());
    addRow(QStringLiteral("real"), QStringLiteral("x"));
    ClsUserPtr real = userNamed(QStringLiteral("real"));
    EXPECT_TRUE(real->DelData());
    EXPECT_EQ(queryAdmin(QStringLiteral("SELECT count(*) FROM TBL_Admin_User")), QVariantList{0});
}

TEST_F(UsersTest, ApostrophesInANameAndADescriptionAreStoredAsTyped) {
    ClsUser u;
    u.setUserName(QStringLiteral("O'Neil's"));
    u.setUserDesc(QStringLiteral("'quoted''"));
    u.setUserAuth(2);
    u.setUserPwd(QStringLiteral("pw"));
    ASSERT_EQ(u.Save(), &u);
    EXPECT_EQ(queryAdmin(QStringLiteral("SELECT USR_Name || '|' || USR_Desc FROM TBL_Admin_User")),
              QVariantList{QStringLiteral("O'Neil's|'quoted''")});
    ClsUserPtr back = userNamed(QStringLiteral("O'Neil's"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->UserDesc(), QStringLiteral("'quoted''"));
    EXPECT_TRUE(back->CheckPassword(QStringLiteral("pw")));
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

TEST_F(UsersTest, AuthorityMustBeASixteenBitNumber) {
    ClsUser u;
    EXPECT_THROW(u.setUserAuth(QVariant()), std::invalid_argument);
    EXPECT_THROW(u.setUserAuth(70000), std::invalid_argument);
    EXPECT_THROW(u.setUserName(QVariant()), std::invalid_argument);
    u.setUserAuth(QStringLiteral("2"));
    EXPECT_EQ(u.UserAuth(), 2);
}

} // namespace
