// The start of the console on a database file with a fault: the start-up checks and the logon
// window say what they found, a database that cannot be read is never taken for a new installation
// (whose wizard would ask for the company again), nothing stored changes, and the next start after
// the fault is gone logs on as always.

#include "frame/StartupChecks.h"
#include "test_faults_fixture.h"

namespace {

using namespace FaultTesting;
using Faults::DatabaseFault;

// No main window yet: the start makes it.
class StartFixture : public WithEarlierData<MainWindowFixture>,
                     public ::testing::WithParamInterface<DatabaseFault> {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        CurrentUser.reset();
        shipWindowPictures();
        seedEarlierData();
    }
    void TearDown() override {
        closeWindows();
        MainWindowFixture::TearDown();
    }
    static void closeWindows() {
        if (frmMain* main = frmMain::instance()) {
            main->AskBeforeExit = false;
            delete main;
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<FrmConfig*>(w) || qobject_cast<frmLogon*>(w)) delete w;
        settle();
    }
    template <class T> static T* visibleWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
        return nullptr;
    }
    // What main.cpp does before the event loop runs.
    void start() {
        StartupChecks::InstanceLock lock(dir.path());
        StartupChecks::run(lock);
        ShowLogonWindow(false);
        settle();
    }
    // The boss picks his name and types his password.
    void logOn(frmLogon* logon) {
        logon->ComboUserName->setCurrentIndex(logon->ComboUserName->findText(qs("老板")));
        logon->txtUserPwd->setText(bossPassword());
        logon->cmdConfirm->click();
        settle();
    }
};

TEST_P(StartFixture, TheLogonWindowSaysWhatIsWrongAndTheNextStartAfterTheFaultLogsOn) {
    const DatabaseFault fault = GetParam();
    if (const QString why = Faults::Unsupported(fault, dir.path()); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QStringList before = dump();
    const QString connection = qs("Zov代理版管理端|数据库连接错误。");
    {
        Faults::Injected injected(fault, adminFile());
        ASSERT_TRUE(injected.ok()) << injected.why().toStdString();
        start();
        EXPECT_FALSE(visibleWindow<FrmConfig>()) << "the wizard asks only a new installation";
        frmLogon* logon = visibleWindow<frmLogon>();
        ASSERT_TRUE(logon);
        const QStringList shown = boxes();
        seams->messages->shown.clear();
        logOn(logon);
        const QStringList atLogon = boxes();
        switch (fault) {
        case DatabaseFault::Missing:
        case DatabaseFault::NotADatabase: {
            // The name, then the users: neither can be read, and the list stays empty.
            QStringList expected{connection, qs("提示信息|程序发生内部错误！"), connection};
            if (fault == DatabaseFault::Missing)
                expected.prepend(qs("Zov代理版管理端|找不到文件：") + file(qs("DB/admin.zov")));
            EXPECT_EQ(shown, expected);
            EXPECT_EQ(logon->ComboUserName->count(), 0);
            EXPECT_EQ(atLogon, QStringList{qs("提示信息|程序发生内部错误！")});
            EXPECT_FALSE(frmMain::instance());
            break;
        }
        case DatabaseFault::ReadOnly:
            // The check makes the file writable again where the account may; where it may not, it
            // says so, and the console opens to read what it cannot write.
            if (Faults::Writable(adminFile())) {
                EXPECT_EQ(shown, QStringList{});
                EXPECT_EQ(atLogon, QStringList{});
            } else {
                EXPECT_EQ(shown,
                          QStringList{qs("Zov代理版管理端|无法更改文件的属性：") + file(qs("DB/Admin.zov"))});
                EXPECT_EQ(atLogon, QStringList{qs("提示信息|更新数据库失败。程序发生内部错误！")});
            }
            EXPECT_TRUE(frmMain::instance());
            break;
        case DatabaseFault::Locked:
        case DatabaseFault::DiskFull:
            // Reading works; marking the user for the next start cannot be written.
            EXPECT_EQ(shown, QStringList{});
            EXPECT_EQ(atLogon, QStringList{qs("提示信息|更新数据库失败。程序发生内部错误！")});
            EXPECT_TRUE(frmMain::instance());
            break;
        }
        closeWindows();
        injected.lift();
        EXPECT_FALSE(injected.fileTouched()) << "nothing is made where the database was";
    }
    EXPECT_EQ(dump(), before);

    seams->messages->shown.clear();
    CurrentUser.reset();
    frmMain::CompanyTitle.clear();
    start();
    frmLogon* logon = visibleWindow<frmLogon>();
    ASSERT_TRUE(logon);
    logOn(logon);
    EXPECT_EQ(boxes(), QStringList{});
    ASSERT_TRUE(frmMain::instance());
    EXPECT_EQ(frmMain::instance()->windowTitle(), qs("旧代理公司服务端管理系统"));
}

INSTANTIATE_TEST_SUITE_P(EveryFault, StartFixture, Faults::EveryDatabaseFault(), Faults::TestName);

} // namespace
