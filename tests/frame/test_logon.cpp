#include "ProgramFolderFixture.h"
#include "Skips.h"
#include "core/ClsUser.h"
#include "core/Database.h"
#include "core/ModCommon.h"
#include "core/ModInet.h"
#include "core/PasswordHash.h"
#include "core/ReleaseManifest.h"
#include "core/TextCodec.h"
#include "frame/StartupChecks.h"
#include "frame/VersionText.h"
#include "frame/frmLogon.h"
#include "frame/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <sys/stat.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void touch(const QString& path, const QByteArray& content = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

bool isReadOnly(const QString& path) {
    return !(QFile::permissions(path) & QFile::WriteOwner);
}
void makeReadOnly(const QString& path) {
    QFile::setPermissions(path, QFile::permissions(path) & ~(QFile::WriteOwner | QFile::WriteUser |
                                                             QFile::WriteGroup | QFile::WriteOther));
}

class StartupChecksTest : public ProgramFolderFixture {
protected:
    StartupChecks::Outcome runChecks() {
        StartupChecks::InstanceLock lock(dir.path());
        return StartupChecks::run(lock);
    }
};

} // namespace

TEST(StartupValues, NumericValueReadsTheFrontOfTheText) {
    const std::pair<const char*, double> cases[] = {
        {"0", 0},    {"1", 1},   {"2", 2},     {"", 0},  {"x", 0}, {" 2", 2},    {"2abc", 2},
        {"1 2", 12}, {"-1", -1}, {"0.5", 0.5}, {".", 0}, {"+", 0}, {"1e2", 100}, {"3e", 3},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(StartupChecks::numericValue(QLatin1String(text)), value) << text;
}

TEST(StartupValues, ShortVersionText) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.0401.0503", "1.0503"},
        {"1.0412.0503", "12.0503"},
        {"3.0001.0007", "1.0007"},
        {"2.12345.0003", "45.0003"},
        {"1.2", "1.2"},
    };
    for (const auto& [version, shown] : cases)
        EXPECT_EQ(ShortVersionText(QLatin1String(version)), QLatin1String(shown)) << version;
}

// Update mode against the pending-update marker: the question, the installer and the end.
TEST_F(StartupChecksTest, UpdateModeAgainstMarker) {
    struct Case {
        const char* mode;
        bool marker;
        int answer; // to the question, when it is asked
        bool asked, installer, ended;
    };
    const Case cases[] = {
        {"0", false, Seams::AnswerOk, false, false, false},
        {"1", false, Seams::AnswerOk, false, false, false},
        {"2", false, Seams::AnswerOk, false, false, false},
        {"", false, Seams::AnswerOk, false, false, false},
        {"x", false, Seams::AnswerOk, false, false, false},
        {"0", true, Seams::AnswerCancel, true, false, false},
        {"0", true, Seams::AnswerOk, true, true, true},
        {"", true, Seams::AnswerCancel, true, false, false},
        {"x", true, Seams::AnswerOk, true, true, true},
        {"1", true, Seams::AnswerCancel, false, true, true},
        {"2", true, Seams::AnswerCancel, false, true, true},
    };
    touch(file(QStringLiteral("Update/ManagerSysLoad.exe")));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode \"") + c.mode + "\" marker " + (c.marker ? "present" : "absent"));
        seams.reset(); // the old doubles leave their seams before the new ones move in
        seams = std::make_unique<TestSeams::Installed>();
        seams->messages->answers = {c.answer};
        touch(file(QStringLiteral("DB/Config/UpdateMethod.txt")), QByteArray(c.mode) + "\r\n");
        const QString marker = file(QStringLiteral("Update/download/update.txt"));
        if (c.marker)
            touch(marker);
        else
            QFile::remove(marker);

        const StartupChecks::Outcome outcome = runChecks();
        EXPECT_EQ(outcome.autoUpdate, QByteArray(c.mode) == "1" || QByteArray(c.mode) == "2");
        EXPECT_EQ(outcome.ended, c.ended);
        ASSERT_EQ(seams->messages->shown.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(seams->messages->shown[0].text, QStringLiteral("已有更新版本，是否立即升级程序？"));
            EXPECT_EQ(seams->messages->shown[0].title, QStringLiteral("提示"));
            EXPECT_EQ(seams->messages->shown[0].style, Seams::OkCancel | Seams::IconExclamation);
        }
        ASSERT_EQ(seams->launcher->started.size(), c.installer ? 1 : 0);
        if (c.installer) {
            EXPECT_EQ(QFileInfo(seams->launcher->started[0].program).canonicalFilePath(),
                      QFileInfo(file(QStringLiteral("Update/ManagerSysLoad.exe"))).canonicalFilePath());
        }
        EXPECT_EQ(seams->process->exits.size(), c.ended ? 1 : 0);
    }
}

// An installer that the online update staged (its signed manifest lies beside it) runs only when
// the signature verifies with the agency's key and Update\ is the release the manifest describes:
// every file it names, of its size and digest, and nothing else beside the manifest, the marker's
// folder and the online update's temporaries. Otherwise the update is given up: no marker, none of
// its files, a line in the log and a notice. What is not a regular file is never opened, so a FIFO
// cannot keep the start-up waiting.
TEST_F(StartupChecksTest, AStagedInstallerRunsOnlyAsItsSignedManifestSaysOfTheWholeRelease) {
    QByteArray publicKey;
    QByteArray secretKey;
    ASSERT_TRUE(ReleaseManifest::MakeKeyPair(&publicKey, &secretKey));
    QByteArray otherPublic;
    QByteArray otherSecret;
    ASSERT_TRUE(ReleaseManifest::MakeKeyPair(&otherPublic, &otherSecret));
    const QByteArray installer = "the installer";
    const QByteArray alpha = "alpha";
    const auto manifestOf = [&](const QList<std::pair<QString, QByteArray>>& files) {
        ReleaseManifest m;
        m.version = QStringLiteral("3.0001.0008");
        for (const auto& [name, bytes] : files) {
            touch(file(QStringLiteral("probe")), bytes);
            m.files << ReleaseManifest::Entry{
                name, ReleaseManifest::Blake2b(),
                ReleaseManifest::FileDigest(file(QStringLiteral("probe")), ReleaseManifest::Blake2b()),
                bytes.size()};
        }
        QFile::remove(file(QStringLiteral("probe")));
        return m.compose();
    };
    const QString installerFile = file(QStringLiteral("Update/ManagerSysLoad.exe"));
    const QString manifestFile = file(QStringLiteral("Update/release-manifest.txt"));
    const QString signatureFile = file(QStringLiteral("Update/release-manifest.sig"));
    const auto stage = [&](const QByteArray& manifest, const QByteArray& signingKey) {
        touch(manifestFile, manifest);
        touch(signatureFile, ReleaseManifest::Sign(manifest, signingKey).toBase64() + "\n");
    };
    const QByteArray genuine =
        manifestOf({{QStringLiteral("ManagerSysLoad.exe"), installer}, {QStringLiteral("a.dll"), alpha}});
    // Puts something else in the place of a file of the release.
    const auto fifo = [](const QString& path) {
        return [path] {
            QFile::remove(path);
            ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        };
    };
    const auto folder = [](const QString& path) {
        return [path] {
            QFile::remove(path);
            ASSERT_TRUE(QDir().mkpath(path));
        };
    };
    const auto linkToCopy = [&](const QString& path) {
        return [this, path] {
            ASSERT_TRUE(QFile::rename(path, file(QStringLiteral("elsewhere"))));
            ASSERT_TRUE(QFile::link(file(QStringLiteral("elsewhere")), path));
        };
    };
    struct Case {
        const char* name;
        const char* mode;
        std::function<void()> spoil;
        bool starts;
    };
    const Case cases[] = {
        {"verified", "1", [] {}, true},
        {"verified, asked first", "0", [] {}, true},
        // A temporary the online update left when its copy broke off is none of the release.
        {"a temporary of the online update", "1",
         [&] { touch(file(QStringLiteral("Update/.zov-update-Ab12Cd")), "left by a broken copy"); }, true},
        {"installer changed", "1", [&] { touch(installerFile, "the installeR"); }, false},
        {"installer changed, asked first", "0", [&] { touch(installerFile, "something else"); }, false},
        {"installer longer", "2", [&] { touch(installerFile, installer + "!"); }, false},
        {"installer missing", "1", [&] { QFile::remove(installerFile); }, false},
        {"installer not in the manifest", "1",
         [&] {
             stage(manifestOf({{QStringLiteral("a.dll"), alpha}}), secretKey);
         },
         false},
        // The installer is genuine, the rest of the release is not.
        {"a.dll changed", "1", [&] { touch(file(QStringLiteral("Update/a.dll")), "alphA"); }, false},
        {"a.dll missing, a copy cut short", "1", [&] { QFile::remove(file(QStringLiteral("Update/a.dll"))); },
         false},
        {"an extra file beside the release", "1",
         [&] { touch(file(QStringLiteral("Update/extra.dll")), "x"); }, false},
        {"an extra folder beside the release", "1",
         [&] { touch(file(QStringLiteral("Update/sub/extra.dll")), "x"); }, false},
        {"a link beside the release", "1",
         [&] { ASSERT_TRUE(QFile::link(installerFile, file(QStringLiteral("Update/link.dll")))); }, false},
        {"a FIFO beside the release", "1", fifo(file(QStringLiteral("Update/pipe"))), false},
        {"manifest changed", "1",
         [&] { touch(manifestFile, QByteArray(genuine).replace("3.0001.0008", "3.0001.0009")); }, false},
        {"signed with another key", "1", [&] { stage(genuine, otherSecret); }, false},
        {"signature missing", "1", [&] { QFile::remove(signatureFile); }, false},
        {"manifest missing", "1", [&] { QFile::remove(manifestFile); }, false},
        {"no key", "1", [&] { QFile::remove(file(QStringLiteral("DB/Config/UpdateKey.txt"))); }, false},
        // Only regular files are read, and what is none is refused without waiting.
        {"manifest a FIFO", "1", fifo(manifestFile), false},
        {"signature a FIFO", "1", fifo(signatureFile), false},
        {"installer a FIFO", "1", fifo(installerFile), false},
        {"a.dll a FIFO", "1", fifo(file(QStringLiteral("Update/a.dll"))), false},
        {"manifest a folder", "1", folder(manifestFile), false},
        {"installer a folder", "1", folder(installerFile), false},
        {"manifest a link to a copy", "1", linkToCopy(manifestFile), false},
        {"installer a link to a copy", "1", linkToCopy(installerFile), false},
        // What the background updater stages carries no manifest: the installer runs as it is.
        {"no manifest at all", "1",
         [&] {
             QFile::remove(manifestFile);
             QFile::remove(signatureFile);
             touch(installerFile, "staged by the background updater");
         },
         true},
    };
    const QString marker = file(QStringLiteral("Update/download/update.txt"));
    const QString cancelled = QStringLiteral("升级文件校验失败，本次升级已取消。");
    const QString asked = QStringLiteral("已有更新版本，是否立即升级程序？");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seams.reset();
        seams = std::make_unique<TestSeams::Installed>();
        QDir(file(QStringLiteral("Update"))).removeRecursively();
        QDir(file(QStringLiteral("Logs"))).removeRecursively();
        QFile::remove(file(QStringLiteral("elsewhere")));
        touch(file(QStringLiteral("DB/Config/UpdateKey.txt")), publicKey.toBase64() + "\r\n");
        touch(file(QStringLiteral("DB/Config/UpdateMethod.txt")), QByteArray(c.mode) + "\r\n");
        touch(installerFile, installer);
        touch(file(QStringLiteral("Update/a.dll")), alpha);
        stage(genuine, secretKey);
        touch(marker);
        makeReadOnly(file(QStringLiteral("DB/Admin.zov")));
        c.spoil();

        const StartupChecks::Outcome outcome = runChecks();
        const bool question = QByteArray(c.mode) == "0";
        EXPECT_EQ(outcome.ended, c.starts);
        EXPECT_EQ(seams->launcher->started.size(), c.starts ? 1 : 0);
        EXPECT_EQ(seams->process->exits.size(), c.starts ? 1 : 0);
        if (c.starts) {
            EXPECT_EQ(shownTexts(), question ? QStringList{asked} : QStringList());
            EXPECT_TRUE(QFileInfo::exists(marker));
            continue;
        }
        EXPECT_EQ(shownTexts(), question ? (QStringList{asked, cancelled}) : QStringList{cancelled});
        if (!seams->messages->shown.isEmpty()) {
            EXPECT_EQ(seams->messages->shown.last().title, QStringLiteral("提示信息"));
            EXPECT_EQ(seams->messages->shown.last().style, Seams::OkOnly | Seams::IconExclamation);
        }
        // The update is gone for good: neither the marker nor anything of the refused release stays.
        EXPECT_FALSE(QFileInfo::exists(marker));
        EXPECT_EQ(QDir(file(QStringLiteral("Update")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("download")});
        EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("elsewhere"))) ||
                    !QByteArray(c.name).contains("link to"))
            << "a link goes, not what it leads to";
        const QString log = TextCodec::fromAnsi(readAll(
            file(QStringLiteral("Logs/") + seams->clock->current.toString(QStringLiteral("yyyyMMdd")) +
                 QStringLiteral(".log"))));
        EXPECT_TRUE(log.contains(QStringLiteral("升级已取消："))) << log.toStdString();
        // The checks go on to the last one, and the next start has nothing to install.
        EXPECT_FALSE(isReadOnly(file(QStringLiteral("DB/Admin.zov"))));
        seams->messages->shown.clear();
        EXPECT_FALSE(runChecks().ended);
        EXPECT_TRUE(seams->launcher->started.isEmpty());
        EXPECT_TRUE(seams->messages->shown.isEmpty());
    }
}

TEST_F(StartupChecksTest, SecondCopyOfTheSameFolderIsToldAndEnds) {
    StartupChecks::InstanceLock first(dir.path());
    ASSERT_TRUE(first.tryLock());
    const StartupChecks::Outcome outcome = runChecks();
    EXPECT_TRUE(outcome.ended);
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(seams->messages->shown[0].text, QStringLiteral("Zov代理版管理端正在运行中!"));
    EXPECT_EQ(seams->messages->shown[0].title, QStringLiteral("提示信息"));
    EXPECT_EQ(seams->process->exits.size(), 1);
    // The first copy keeps its lock; another folder is a different installation.
    EXPECT_TRUE(first.tryLock());
    QTemporaryDir other;
    StartupChecks::InstanceLock elsewhere(other.path());
    EXPECT_TRUE(elsewhere.tryLock());
    // The lock lies in the program folder, where only its users can make files, never in a folder
    // every account shares.
    EXPECT_EQ(QFileInfo(first.fileName()).absolutePath(), QFileInfo(dir.path()).canonicalFilePath());
    EXPECT_TRUE(QFileInfo::exists(first.fileName()));
}

TEST_F(StartupChecksTest, LastCheckMakesTheBusinessDatabaseWritable) {
    makeReadOnly(file(QStringLiteral("DB/Admin.zov")));
    const StartupChecks::Outcome outcome = runChecks();
    EXPECT_FALSE(outcome.ended);
    EXPECT_FALSE(isReadOnly(file(QStringLiteral("DB/Admin.zov"))));
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

TEST_F(StartupChecksTest, InstallerThatCannotStartIsAFailureAndTheLogonStillLoads) {
    touch(file(QStringLiteral("DB/Config/UpdateMethod.txt")), "1");
    touch(file(QStringLiteral("Update/download/update.txt")));
    makeReadOnly(file(QStringLiteral("DB/Admin.zov")));
    const StartupChecks::Outcome outcome = runChecks();
    EXPECT_FALSE(outcome.ended);
    EXPECT_TRUE(seams->process->exits.isEmpty());
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(seams->messages->shown[0].text,
              QStringLiteral("文件未找到：") + file(QStringLiteral("Update/ManagerSysLoad.exe")));
    EXPECT_EQ(seams->messages->shown[0].title, ModCommon::AppTitle());
    EXPECT_EQ(seams->messages->shown[0].style, 0);
    // The remaining check is skipped.
    EXPECT_TRUE(isReadOnly(file(QStringLiteral("DB/Admin.zov"))));
}

// Every failing check says in Chinese what failed and where.
TEST_F(StartupChecksTest, AFailingCheckIsDescribedInChinese) {
    ASSERT_TRUE(QFile::remove(file(QStringLiteral("DB/Admin.zov"))));
    const StartupChecks::Outcome outcome = runChecks();
    EXPECT_FALSE(outcome.ended);
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("找不到文件：") + file(QStringLiteral("DB/admin.zov"))});
}

// A link among the old database files may lead anywhere: it is passed over, never followed.
TEST_F(StartupChecksTest, OldDatabaseFilesThatAreLinksAreNeverFollowed) {
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("target.mdb"));
    touch(target, "outside");
    makeReadOnly(target);
    touch(file(QStringLiteral("DB/b.zov")), "b");
    ASSERT_TRUE(QFile::link(target, file(QStringLiteral("DB/a.mdb"))));
    ASSERT_TRUE(QFile::link(target, file(QStringLiteral("DB/b.mdb"))));
    ASSERT_TRUE(
        QFile::link(outside.filePath(QStringLiteral("missing.mdb")), file(QStringLiteral("DB/c.mdb"))));

    StartupChecks::ConvertDbFiles();

    EXPECT_TRUE(isReadOnly(target));
    for (const char* link : {"DB/a.mdb", "DB/b.mdb", "DB/c.mdb"})
        EXPECT_TRUE(QFileInfo(file(QString::fromLatin1(link))).isSymLink()) << link;
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("DB/a.zov"))));
    EXPECT_FALSE(QFileInfo(file(QStringLiteral("DB/c.zov"))).isSymLink());
    EXPECT_TRUE(seams->messages->shown.isEmpty());
    const QString log = TextCodec::fromAnsi(
        readAll(file(QStringLiteral("Logs/") + seams->clock->current.toString(QStringLiteral("yyyyMMdd")) +
                     QStringLiteral(".log"))));
    EXPECT_EQ(log.count(QStringLiteral("旧数据库文件是符号链接，未转换：")), 3);
    EXPECT_TRUE(log.contains(file(QStringLiteral("DB/a.mdb"))));
}

TEST_F(StartupChecksTest, OldDatabaseFilesAreConverted) {
    touch(file(QStringLiteral("DB/a.mdb")), "old a");
    touch(file(QStringLiteral("DB/a.zov")), "new a");
    touch(file(QStringLiteral("DB/Sub/b.mdb")), "b");
    makeReadOnly(file(QStringLiteral("DB/Sub/b.mdb")));
    touch(file(QStringLiteral("DB/c.MDB")), "c");
    touch(file(QStringLiteral("DB/Sub/Deeper/d.mdb")), "d");
    touch(file(QStringLiteral("DB/Sub/Deeper/D.ZOV")), "D");
    touch(file(QStringLiteral("DB/mdb")), "no extension");
    touch(file(QStringLiteral("DB/e.mdb.bak")), "e");

    StartupChecks::ConvertDbFiles();

    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("DB/a.mdb"))));
    QFile a(file(QStringLiteral("DB/a.zov")));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("new a"));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("DB/Sub/b.mdb"))));
    ASSERT_TRUE(QFileInfo::exists(file(QStringLiteral("DB/Sub/b.zov"))));
    EXPECT_FALSE(isReadOnly(file(QStringLiteral("DB/Sub/b.zov"))));
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("DB/c.MDB"))));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("DB/c.zov"))));
    // The twin is found whatever its case.
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("DB/Sub/Deeper/d.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("DB/Sub/Deeper/d.zov"))));
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("DB/mdb"))));
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("DB/e.mdb.bak"))));
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

TEST_F(StartupChecksTest, UndeletableOldFileIsReportedAndLeftBesideItsTwin) {
    if (geteuid() == 0) GTEST_SKIP() << Skips::AsRoot << "root deletes from read-only folders";
    touch(file(QStringLiteral("DB/Locked/a.mdb")), "old");
    touch(file(QStringLiteral("DB/Locked/a.zov")), "new");
    const QString folder = file(QStringLiteral("DB/Locked"));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    StartupChecks::ConvertDbFiles();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("无法删除旧数据库文件：") +
                                        file(QStringLiteral("DB/Locked/a.mdb"))});
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("DB/Locked/a.mdb"))));
    QFile twin(file(QStringLiteral("DB/Locked/a.zov")));
    ASSERT_TRUE(twin.open(QIODevice::ReadOnly));
    EXPECT_EQ(twin.readAll(), QByteArray("new"));
}

namespace {

struct UserRow {
    const char* name;
    QString pwd; // stored form
    bool display;
    bool isDefault;
    int auth = 1;
};

class LogonTest : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        // The main window that a logon opens loads the shipped pictures.
        shipWindowPictures();
    }
    void TearDown() override {
        delete frmMain::instance();
        CurrentUser.reset();
        frmMain::CompanyTitle.clear();
        ProgramFolderFixture::TearDown();
    }
    void addUsers(std::initializer_list<UserRow> rows) {
        for (const UserRow& r : rows)
            execAdmin(QStringLiteral("INSERT INTO TBL_Admin_User (USR_Name, USR_Pwd, USR_Auth, USR_Desc, "
                                     "USR_Default, USR_Display) VALUES (?, ?, ?, '', ?, ?)"),
                      {QString::fromUtf8(r.name), r.pwd, r.auth, r.isDefault ? 1 : 0, r.display ? 1 : 0});
    }
    // The window after its load; the boxes of the load (the fixture has no pictures) are forgotten.
    std::unique_ptr<frmLogon> makeLogon() {
        auto w = std::make_unique<frmLogon>();
        seams->messages->shown.clear();
        return w;
    }
    static QStringList listed(const frmLogon& w) {
        QStringList names;
        for (int i = 0; i < w.ComboUserName->count(); ++i)
            names << w.ComboUserName->itemText(i);
        return names;
    }
    static void confirm(frmLogon& w, const QString& pwd) {
        w.txtUserPwd->setText(pwd);
        w.cmdConfirm->click();
    }
    static frmMain* mainWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<frmMain*>(w)) return m;
        return nullptr;
    }
};

} // namespace

TEST_F(LogonTest, ListsDisplayedUsersWithTheDefaultPreselected) {
    addUsers({{"甲", PasswordHash::hash(QStringLiteral("1")), true, false},
              {"乙", PasswordHash::hash(QStringLiteral("2")), false, false},
              {"丙", PasswordHash::hash(QStringLiteral("3")), true, true},
              {"丁", PasswordHash::hash(QStringLiteral("4")), true, false}});
    auto w = makeLogon();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("系统登录"));
    EXPECT_EQ(listed(*w), (QStringList{QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("丁")}));
    EXPECT_EQ(w->ComboUserName->currentText(), QStringLiteral("丙"));
    ASSERT_TRUE(w->m_Users.has_value());
    EXPECT_EQ(w->m_Users->size(), 4u);
    EXPECT_EQ(w->lblVersion->text(), ShortVersionText(ModInet::GetAppVersion()));
}

TEST_F(LogonTest, HiddenDefaultUserSelectsTheListedUserBeforeItOrNone) {
    addUsers({{"甲", QStringLiteral("a"), false, true},
              {"乙", QStringLiteral("b"), true, false},
              {"丙", QStringLiteral("c"), false, true},
              {"丁", QStringLiteral("d"), true, false}});
    auto w = makeLogon();
    EXPECT_EQ(listed(*w), (QStringList{QStringLiteral("乙"), QStringLiteral("丁")}));
    EXPECT_EQ(w->ComboUserName->currentText(), QStringLiteral("乙"));
}

TEST_F(LogonTest, HiddenFirstDefaultUserLeavesNothingSelected) {
    addUsers({{"甲", QStringLiteral("a"), false, true}, {"乙", QStringLiteral("b"), true, false}});
    auto w = makeLogon();
    EXPECT_EQ(w->ComboUserName->currentIndex(), -1);
    EXPECT_EQ(w->ComboUserName->currentText(), QString());
}

TEST_F(LogonTest, FirstUserOfTheNameIsCheckedListedOrNot) {
    addUsers({{"王", PasswordHash::hash(QStringLiteral("first")), false, false},
              {"王", PasswordHash::hash(QStringLiteral("second")), true, false},
              {"李", PasswordHash::hash(QStringLiteral("li")), true, true}});
    auto w = makeLogon();
    w->ComboUserName->setCurrentIndex(0);
    ASSERT_EQ(w->ComboUserName->currentText(), QStringLiteral("王"));
    confirm(*w, QStringLiteral("second"));
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(seams->messages->shown[0].text, QStringLiteral("您输入的密码不正确，请重新输入。"));
    EXPECT_EQ(CurrentUser, nullptr);

    confirm(*w, QStringLiteral("  first "));
    ASSERT_NE(CurrentUser, nullptr);
    EXPECT_EQ(CurrentUser->UserID(), QStringLiteral("1"));
    EXPECT_EQ(seams->messages->shown.size(), 1);
    // The user is the one preselected next time; the main window is open, the logon closed.
    EXPECT_EQ(queryAdmin(QStringLiteral("SELECT USR_Id FROM TBL_Admin_User WHERE USR_Default <> 0")),
              (QVariantList{1}));
    frmMain* main = mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(LogonTest, WrongPasswordsOneToFive) {
    addUsers({{"admin", PasswordHash::hash(QStringLiteral("right")), true, true}});
    auto w = makeLogon();
    for (int attempt = 1; attempt <= 5; ++attempt) {
        SCOPED_TRACE(attempt);
        seams->messages->shown.clear();
        confirm(*w, QStringLiteral("wrong"));
        EXPECT_EQ(w->FailCount, attempt);
        EXPECT_EQ(w->txtUserPwd->text(), QString());
        ASSERT_EQ(seams->messages->shown.size(), attempt < 5 ? 1 : 2);
        EXPECT_EQ(seams->messages->shown[0].text, QStringLiteral("您输入的密码不正确，请重新输入。"));
        EXPECT_EQ(seams->messages->shown[0].title, QStringLiteral("提示"));
        EXPECT_EQ(seams->messages->shown[0].style, Seams::IconInformation);
        EXPECT_EQ(seams->process->exits.size(), attempt < 5 ? 0 : 1);
    }
    EXPECT_EQ(seams->messages->shown[1].text, QStringLiteral("错误次数超过限制。"));
    EXPECT_EQ(seams->messages->shown[1].title, QStringLiteral("提示"));
    EXPECT_EQ(CurrentUser, nullptr);
}

TEST_F(LogonTest, NothingPickedDoesNothing) {
    // An unlisted user with an empty name and an empty password is never taken for "nothing picked".
    addUsers({{"", QStringLiteral(""), false, false}, {"admin", QStringLiteral(""), true, false}});
    auto w = makeLogon();
    ASSERT_EQ(w->ComboUserName->currentIndex(), -1);
    confirm(*w, QString());
    EXPECT_TRUE(seams->messages->shown.isEmpty());
    EXPECT_EQ(w->FailCount, 0);
    EXPECT_EQ(CurrentUser, nullptr);
}

TEST_F(LogonTest, LegacyClearPasswordIsAcceptedExactlyThenStoredHashed) {
    addUsers({{"老用户", QStringLiteral("Secret"), true, true}});
    auto w = makeLogon();
    confirm(*w, QStringLiteral("secret"));
    EXPECT_EQ(w->FailCount, 1);
    EXPECT_EQ(queryAdmin(QStringLiteral("SELECT USR_Pwd FROM TBL_Admin_User")),
              (QVariantList{QStringLiteral("Secret")}));

    confirm(*w, QStringLiteral(" Secret "));
    ASSERT_NE(CurrentUser, nullptr);
    const QString stored =
        queryAdmin(QStringLiteral("SELECT USR_Pwd FROM TBL_Admin_User")).value(0).toString();
    EXPECT_TRUE(PasswordHash::isHashRecord(stored));
    EXPECT_TRUE(PasswordHash::verify(stored, QStringLiteral("Secret")));
    EXPECT_FALSE(stored.contains(QStringLiteral("Secret")));
    EXPECT_EQ(queryAdmin(QStringLiteral("SELECT USR_Name || '/' || USR_Default || '/' || USR_Display "
                                        "FROM TBL_Admin_User")),
              (QVariantList{QStringLiteral("老用户/1/1")}));
}

TEST_F(LogonTest, UnreadableUserTableLeavesTheListEmptyAndConfirmShowsTheInternalError) {
    execAdmin(QStringLiteral("DROP TABLE TBL_Admin_User"));
    auto w = makeLogon();
    EXPECT_EQ(w->ComboUserName->count(), 0);
    confirm(*w, QStringLiteral("x"));
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(seams->messages->shown[0].text, QStringLiteral("程序发生内部错误！"));
    EXPECT_EQ(w->FailCount, 0);
}

TEST_F(LogonTest, CompanyNameGoesToTheMainWindow) {
    execAdmin(QStringLiteral("INSERT INTO TBL_ProxyCompInfo (PROXY_CompName) VALUES (?)"),
              {QStringLiteral("某某财务代理公司")});
    auto w = makeLogon();
    EXPECT_EQ(frmMain::CompanyTitle, QStringLiteral("某某财务代理公司"));
    execAdmin(QStringLiteral("DELETE FROM TBL_ProxyCompInfo"));
    EXPECT_EQ(w->getCompName(), QString());
    EXPECT_TRUE(seams->messages->shown.isEmpty());

    // A row without a name is a failure: the internal-error box, and no name.
    execAdmin(QStringLiteral("INSERT INTO TBL_ProxyCompInfo (PROXY_CompTel) VALUES (?)"),
              {QStringLiteral("1")});
    EXPECT_EQ(w->getCompName(), QString());
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("程序发生内部错误！")});
}

TEST_F(LogonTest, LoadMakesTheConfigurationDatabaseWritable) {
    makeReadOnly(file(QStringLiteral("DB/Config/Config.zov")));
    auto w = makeLogon();
    EXPECT_FALSE(isReadOnly(file(QStringLiteral("DB/Config/Config.zov"))));
    EXPECT_TRUE(seams->launcher->started.isEmpty());
}

TEST_F(LogonTest, LoginPictureMissingIsToldOnceAndTheWindowOpens) {
    QFile::remove(file(QStringLiteral("Pictures/Login.png")));
    touch(file(QStringLiteral("DB/Config/ManagerPictureConfig.xml")),
          "<Images><Login>\\Pictures\\Login.png</Login></Images>");
    frmLogon w;
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(seams->messages->shown[0].title, ModCommon::AppTitle());
    EXPECT_TRUE(w.picLogin->pixmap().isNull());
}

TEST_F(LogonTest, KeysEnterMovesOnAndEscQuits) {
    addUsers({{"admin", PasswordHash::hash(QStringLiteral("pw")), true, true}});
    auto w = makeLogon();
    w->show();
    QApplication::setActiveWindow(w.get());
    w->ComboUserName->setFocus();
    QTest::keyClick(w->ComboUserName, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->txtUserPwd);
    EXPECT_EQ(CurrentUser, nullptr);
    QTest::keyClick(w->txtUserPwd, Qt::Key_Escape);
    EXPECT_EQ(seams->process->exits.size(), 1);
    EXPECT_FALSE(Database::SharedConnection()->isOpen());

    // F1 opens the help file only when the load found one.
    seams->process->exits.clear();
    QTest::keyClick(w->txtUserPwd, Qt::Key_F1);
    EXPECT_TRUE(seams->launcher->documents.isEmpty());
    touch(file(QStringLiteral("MainHelp.chm")), "chm");
    auto withHelp = makeLogon();
    withHelp->show();
    QApplication::setActiveWindow(withHelp.get());
    QTest::keyClick(withHelp->ComboUserName, Qt::Key_F1);
    EXPECT_EQ(seams->launcher->documents, QStringList{file(QStringLiteral("MainHelp.chm"))});
    EXPECT_TRUE(seams->process->exits.isEmpty());

    w->cmdCancel->click();
    EXPECT_EQ(seams->process->exits.size(), 1);
    EXPECT_EQ(w->cmdCancel->text(), QStringLiteral("取 消(ESC)"));
}
