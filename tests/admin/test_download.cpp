#include "test_download_fixture.h"

#include "core/ModInet.h"
#include "core/TextCodec.h"
#include "frame/StartupChecks.h"

#include <QProcess>

#include <QGroupBox>

namespace {

using Seams::AnswerCancel;
using Seams::AnswerNo;
using Seams::AnswerOk;
using Seams::AnswerYes;

const QString kRestartQuestion =
    QStringLiteral("已成功下载升级文件。点击 【确定】 重新启动Zov后，系统自动升级到最新版本。");
const QString kDeclined = QStringLiteral("系统将在下次启动时自动升级到最新版本。");
const QString kCancelled = QStringLiteral("升级文件校验失败，本次升级已取消。");

class Download : public DownloadFixture {
protected:
    const QList<File> release = {{QStringLiteral("a.dll"), "alpha"},
                                 {QStringLiteral("ManagerSysLoad.exe"), "the installer"}};
    const QStringList releaseInUpdate = {
        QStringLiteral("ManagerSysLoad.exe"), QStringLiteral("a.dll"), QStringLiteral("download/update.txt"),
        QStringLiteral("release-manifest.sig"), QStringLiteral("release-manifest.txt")};
    QString retry(int code, bool blanks = true) const {
        for (const auto& b : seams->messages->shown)
            if (b.text.endsWith(QStringLiteral("错误代码：") + QString::number(code)))
                return b.text.contains(QStringLiteral("  错误代码：")) == blanks ? b.text : QString();
        return {};
    }
};

TEST_F(Download, BeforeAnyFileIsFetchedTheRunEndsWithItsMessage) {
    TestHttpServer::Response slow;
    slow.body = "late";
    slow.delayMs = 1500;
    server.serve(QStringLiteral("/slowlist.txt"), slow);
    const QByteArray base = releaseBase().toUtf8();
    const int question = Seams::YesNo | Seams::IconQuestion;
    const int notice = Seams::OkOnly | Seams::IconInformation;
    struct Case {
        std::string name; // its own copy: an unsafe name's text lives no longer than its case is made
        std::function<void()> setUp;
        QString text;
        int style;
    };
    const auto reply = [this](const QString& r) { return [this, r] { serviceReplies(r); }; };
    const auto list = [this](const QByteArray& text) { return [this, text] { listIs(text); }; };
    const auto unsafe = [&](const QByteArray& name) {
        return Case{name.toStdString(), list(base + "\r\n" + Version + "\r\na.dll\r\n" + name),
                    QStringLiteral("升级文件列表中有不允许的文件名，是否重试？  错误代码：105"), question};
    };
    const Case cases[] = {
        {"refused", reply(QStringLiteral("-01本单位的升级服务已停止")),
         QStringLiteral("本单位的升级服务已停止"), notice},
        {"failed call", reply(QString()), QStringLiteral("没有收到升级服务的回复，是否重试？  错误代码：101"),
         question},
        // The passport goes only to the base address of config.txt.
        {"endpoint on another host",
         [this] {
             serviceReplies(QStringLiteral("000") + server.url(QStringLiteral("/list.txt")));
             server.serveBytes(
                 QStringLiteral("/SoftManageUpdate.asmx?WSDL"),
                 TestHttpServer::describeService(
                     QStringLiteral("http://localhost:%1/SoftManageUpdate.asmx").arg(server.port()),
                     QStringLiteral("SoftManageUpdate"), QStringLiteral("SystemManageUpdate"),
                     {QStringLiteral("version"), QStringLiteral("passport")}),
                 "text/xml");
         },
         QStringLiteral("没有收到升级服务的回复，是否重试？  错误代码：101"), question},
        {"status not a number", reply(server.url(QStringLiteral("/list.txt"))),
         QStringLiteral("无法识别升级服务的回复，是否重试？  错误代码：102"), question},
        {"blank list", list("  \r\n \r\n"), QStringLiteral("当前版本已是最新版本。"), notice},
        {"list not found", reply(QStringLiteral("000") + server.url(QStringLiteral("/nolist.txt"))),
         QStringLiteral("无法获取升级文件列表，是否重试？  错误代码：103"), question},
        {"list time-out", reply(QStringLiteral("000") + server.url(QStringLiteral("/slowlist.txt"))),
         QStringLiteral("无法获取升级文件列表，是否重试？  错误代码：103"), question},
        {"list not on the web", reply(QStringLiteral("000file:///etc/hostname")),
         QStringLiteral("无法获取升级文件列表，是否重试？  错误代码：103"), question},
        {"one line", list(base), QStringLiteral("升级文件列表不完整，是否重试？  错误代码：104"), question},
        {"bare LF ends", list(base + "\n" + Version + "\na.dll"),
         QStringLiteral("升级文件列表不完整，是否重试？  错误代码：104"), question},
        unsafe("../evil.dll"),
        unsafe("sub/evil.dll"),
        unsafe("sub\\evil.dll"),
        unsafe("C:evil.dll"),
        unsafe("/tmp/evil.dll"),
        unsafe(".."),
    };
    for (const Case& c : cases) {
        c.setUp();
        server.clearLog();
        seams->messages->shown.clear();
        seams->messages->answers = {AnswerNo};
        ASSERT_TRUE(runToEnd()) << c.name;
        ASSERT_EQ(seams->messages->shown.size(), 1) << c.name;
        EXPECT_EQ(seams->messages->shown[0].text, c.text) << c.name;
        EXPECT_EQ(seams->messages->shown[0].title, QStringLiteral("提示")) << c.name;
        EXPECT_EQ(seams->messages->shown[0].style, c.style) << c.name;
        // Nothing of a release is fetched and nothing is written.
        EXPECT_FALSE(requested().join(QLatin1Char(' ')).contains(QStringLiteral("/rel/"))) << c.name;
        EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Update")))) << c.name;
        EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("evil.dll")))) << c.name;
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evil.dll"))) << c.name;
        QDirIterator staged(file(QStringLiteral("cache")), QDir::Files | QDir::Hidden,
                            QDirIterator::Subdirectories);
        EXPECT_FALSE(staged.hasNext()) << c.name << ": " << staged.next().toStdString();
        EXPECT_TRUE(seams->process->exits.isEmpty()) << c.name;
        if (c.name == "endpoint on another host") {
            for (const auto& r : server.requests())
                EXPECT_NE(r.method, "POST") << "no call leaves the base address";
        }
    }
}

TEST_F(Download, AReleaseIsStagedVerifiedCopiedAndMarkedThenTheRestartIsDeclined) {
    // The list ends in CR LF: its last line is blank, skipped, and counts in the progress.
    publish(release, "\r\n");
    seams->messages->answers = {AnswerCancel};
    start();
    QList<int> bar;
    QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged, window, [&](int v) { bar << v; });
    const QString staging = window->stagingFolder();
    EXPECT_TRUE(staging.startsWith(file(QStringLiteral("cache/")))) << staging.toStdString();
    EXPECT_EQ(QFile::permissions(staging) & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther), 0);
    ASSERT_TRUE(ended());

    EXPECT_EQ(bar, (QList<int>{33, 67, 100}));
    EXPECT_EQ(updateFolder(), releaseInUpdate);
    EXPECT_EQ(read(QStringLiteral("Update/a.dll")), "alpha");
    EXPECT_EQ(read(QStringLiteral("Update/ManagerSysLoad.exe")), "the installer");
    EXPECT_EQ(read(QStringLiteral("Update/release-manifest.txt")), manifestText);
    EXPECT_EQ(read(QStringLiteral("Update/download/update.txt")), "");
    // The staging folder went with the window.
    EXPECT_FALSE(QFileInfo::exists(staging));

    ASSERT_EQ(seams->messages->shown.size(), 2);
    EXPECT_EQ(seams->messages->shown[0].text, kRestartQuestion);
    EXPECT_EQ(seams->messages->shown[0].title, QStringLiteral("系统升级"));
    EXPECT_EQ(seams->messages->shown[0].style, Seams::OkCancel | Seams::IconInformation);
    EXPECT_EQ(seams->messages->shown[1].text, kDeclined);
    EXPECT_EQ(seams->messages->shown[1].title, QStringLiteral("提示"));
    EXPECT_EQ(seams->messages->shown[1].style, Seams::OkOnly | Seams::IconInformation);
    EXPECT_TRUE(seams->launcher->started.isEmpty());
    EXPECT_TRUE(seams->process->exits.isEmpty());
    EXPECT_TRUE(main->AskBeforeExit);
    EXPECT_EQ(seams->clock->pauses, QList<int>{1000});
}

TEST_F(Download, TheStepsShowWhereTheRunStands) {
    publish(release);
    QStringList during;
    server.serve(releasePath(QStringLiteral("a.dll")), [&](const TestHttpServer::Request&) {
        // While the first file is in transfer.
        during << window->lblUpdateInfoICO->text() << window->lblDownLoadICO->text()
               << window->lblVersion->text() << window->lblFileName->text();
        EXPECT_EQ(colour(window->lblUpdateInfo), QColor(0, 0, 0));
        EXPECT_EQ(colour(window->lblUpdateInfoICO), QColor(0, 0, 0));
        EXPECT_EQ(colour(window->lblDownload), QColor(255, 0, 0));
        EXPECT_EQ(colour(window->lblDownLoadICO), QColor(255, 0, 0));
        EXPECT_EQ(colour(window->lblFileName), QColor(255, 0, 0));
        EXPECT_EQ(window->currentStage(), 2);
        TestHttpServer::Response r;
        r.body = "alpha";
        return r;
    });
    serviceReplies(QString());
    server.serve(QStringLiteral("/SoftManageUpdate.asmx"), [&](const TestHttpServer::Request&) {
        // While the service is asked.
        EXPECT_EQ(window->lblUpdateInfoICO->text(), QStringLiteral("√"));
        EXPECT_EQ(colour(window->lblUpdateInfo), QColor(255, 0, 0));
        EXPECT_EQ(window->lblDownLoadICO->text(), QString());
        EXPECT_EQ(window->currentStage(), 1);
        return TestHttpServer::soapResult(QStringLiteral("SystemManageUpdate"),
                                          QStringLiteral("000") + server.url(QStringLiteral("/list.txt")));
    });
    seams->messages->onShow = [&](const TestSeams::ShownBox& b) {
        if (b.text != kRestartQuestion) return;
        EXPECT_EQ(window->lblFileName->text(), QString());
        EXPECT_EQ(colour(window->lblDownload), QColor(0, 0, 0));
        EXPECT_EQ(colour(window->lblDownLoadICO), QColor(0, 0, 0));
        EXPECT_EQ(window->currentStage(), 3);
        EXPECT_EQ(window->lblstate->text(), QString()) << "a completed response empties the state line";
        EXPECT_EQ(window->listFile->count(), 2);
        EXPECT_EQ(window->listFile->item(0)->text(), QStringLiteral("a.dll已下载  "));
        EXPECT_EQ(window->listFile->item(1)->text(), QStringLiteral("ManagerSysLoad.exe已下载  "));
    };
    seams->messages->answers = {AnswerCancel};
    start();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("系统升级"));
    EXPECT_EQ(window->lblUpdateInfo->text(), QStringLiteral("获取升级信息"));
    EXPECT_EQ(window->lblDownload->text(), QStringLiteral("下载文件"));
    EXPECT_EQ(window->Frame1->title(), QStringLiteral("状态"));
    EXPECT_EQ(window->cmdCancel->text(), QStringLiteral("取消(ESC)"));
    EXPECT_EQ(window->ProgressBar1->maximum(), 100);
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(247, 241, 227));
    EXPECT_EQ(window->Frame1->palette().color(QPalette::Window), QColor(247, 241, 227));
    ASSERT_TRUE(ended());
    EXPECT_EQ(during,
              (QStringList{QStringLiteral("√"), QStringLiteral("√"), QStringLiteral("升级到[3.0001.0008]版"),
                           QStringLiteral("正在下载： a.dll")}));
}

TEST_F(Download, BlankFileLinesAreSkippedButCountInTheProgress) {
    publish(release);
    listIs(releaseBase().toUtf8() + "\r\n" + Version + "\r\na.dll\r\n  \r\nManagerSysLoad.exe");
    seams->messages->answers = {AnswerCancel};
    start();
    QList<int> bar;
    QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged, window, [&](int v) { bar << v; });
    QList<double> progress;
    QObject::connect(window->listFile->model(), &QAbstractItemModel::rowsInserted, window,
                     [&] { progress << window->progress(); });
    ASSERT_TRUE(ended());
    EXPECT_EQ(bar, (QList<int>{33, 67, 100}));
    ASSERT_EQ(progress.size(), 2);
    // The entry is listed before its step is added.
    EXPECT_NEAR(progress[0], 0.0, 1e-9);
    EXPECT_NEAR(progress[1], 66.67, 0.01);
    EXPECT_EQ(updateFolder(), releaseInUpdate);
}

TEST_F(Download, AFileThatCannotBeDownloadedAsksToRetryAndYesFetchesEveryFileAgain) {
    publish(release);
    int installerRequests = 0;
    server.serve(releasePath(QStringLiteral("ManagerSysLoad.exe")), [&](const TestHttpServer::Request&) {
        TestHttpServer::Response r;
        r.body = "the installer";
        if (++installerRequests < 3) r.status = 404;
        return r;
    });
    QStringList questions;
    seams->messages->onShow = [&](const TestSeams::ShownBox& b) {
        if (!b.text.contains(QStringLiteral("是否重试"))) return;
        questions << b.text;
        // The file before it was downloaded, yet nothing is copied while one file is missing.
        EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Update/a.dll"))));
        EXPECT_FALSE(markerExists());
        EXPECT_EQ(window->listFile->item(window->listFile->count() - 1)->text(),
                  QStringLiteral("ManagerSysLoad.exe下载失败  "));
        EXPECT_EQ(window->progress(), 100.0);
    };
    seams->messages->answers = {AnswerYes, AnswerYes, AnswerCancel};
    start();
    QList<int> bar;
    QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged, window, [&](int v) { bar << v; });
    ASSERT_TRUE(ended());

    // The first question with the two blanks, the one after a retried download without them.
    EXPECT_EQ(questions,
              (QStringList{QStringLiteral("升级文件下载失败或未通过校验，是否重试？  错误代码：205"),
                           QStringLiteral("升级文件下载失败或未通过校验，是否重试？错误代码：205")}));
    EXPECT_EQ(requestsFor(releasePath(QStringLiteral("a.dll"))), 3);
    EXPECT_EQ(installerRequests, 3);
    EXPECT_EQ(requestsFor(QStringLiteral("/list.txt")), 1)
        << "a retried download does not ask the service again";
    EXPECT_EQ(bar, (QList<int>{50, 100, 0, 50, 100, 0, 50, 100}));
    EXPECT_EQ(seams->clock->pauses, (QList<int>{1000, 1000, 1000}));
    EXPECT_EQ(updateFolder(), releaseInUpdate);
    EXPECT_TRUE(box(kRestartQuestion));
}

TEST_F(Download, AReleaseThatDoesNotVerifyLeavesTheUpdateFolderUntouched) {
    QByteArray otherPublic;
    QByteArray otherSecret;
    ASSERT_TRUE(ReleaseManifest::MakeKeyPair(&otherPublic, &otherSecret));
    struct Case {
        const char* name;
        std::function<void()> spoil;
        int code;
    };
    const auto notFound = [&](const QString& path) {
        TestHttpServer::Response missing;
        missing.status = 404;
        server.serve(path, missing);
    };
    const Case cases[] = {
        {"tampered file", [&] { server.serveBytes(releasePath(QStringLiteral("a.dll")), "alpha, changed"); },
         205},
        {"file not found", [&] { notFound(releasePath(QStringLiteral("a.dll"))); }, 205},
        // The list names the signed files, no more and no fewer.
        {"file not in the manifest",
         [&] {
             server.serveBytes(releasePath(QStringLiteral("extra.dll")), "extra");
             listIs(releaseBase().toUtf8() + "\r\n" + Version +
                    "\r\na.dll\r\nManagerSysLoad.exe\r\nextra.dll");
         },
         106},
        {"installer left out of the list",
         [&] { listIs(releaseBase().toUtf8() + "\r\n" + Version + "\r\na.dll"); }, 106},
        {"a name listed twice",
         [&] {
             listIs(releaseBase().toUtf8() + "\r\n" + Version + "\r\na.dll\r\nManagerSysLoad.exe\r\nA.DLL");
         },
         106},
        // A name is the signed spelling, letter for letter.
        {"a name in other letters",
         [&] { listIs(releaseBase().toUtf8() + "\r\n" + Version + "\r\nA.DLL\r\nManagerSysLoad.exe"); }, 106},
        {"a KELVIN SIGN for a k",
         [&] {
             publish({{QStringLiteral("kit.dll"), "kit"}, release[1]});
             listIs(releaseBase().toUtf8() + "\r\n" + Version + "\r\n" +
                    QStringLiteral("\u212Ait.dll").toUtf8() + "\r\nManagerSysLoad.exe");
         },
         106},
        // A release that could never be installed.
        {"a release without its installer", [&] { publish({release[0]}); }, 203},
        {"file longer than signed",
         [&] { server.serveBytes(releasePath(QStringLiteral("a.dll")), "alpha and more"); }, 205},
        {"file shorter than signed", [&] { server.serveBytes(releasePath(QStringLiteral("a.dll")), "alph"); },
         205},
        {"tampered manifest",
         [&] {
             QByteArray changed = manifestText;
             changed.replace("a.dll", "b.dll");
             server.serveBytes(releasePath(ReleaseManifest::ManifestName()), changed);
         },
         203},
        {"signed with another key", [&] { publishManifest(manifestText, otherSecret); }, 203},
        {"wrong key",
         [&] { writeFile(QStringLiteral("DB/Config/UpdateKey.txt"), otherPublic.toBase64() + "\r\n"); }, 203},
        {"garbled signature",
         [&] { server.serveBytes(releasePath(ReleaseManifest::SignatureName()), "not a signature\n"); }, 203},
        {"missing signature", [&] { notFound(releasePath(ReleaseManifest::SignatureName())); }, 202},
        {"missing manifest", [&] { notFound(releasePath(ReleaseManifest::ManifestName())); }, 202},
        {"no key", [&] { QFile::remove(file(QStringLiteral("DB/Config/UpdateKey.txt"))); }, 201},
        {"unreadable key", [&] { writeFile(QStringLiteral("DB/Config/UpdateKey.txt"), "not a key\r\n"); },
         201},
        {"another version",
         [&] {
             QByteArray older = manifestText;
             older.replace(QByteArray("version ") + Version, "version 3.0001.0007");
             publishManifest(older);
         },
         204},
    };
    for (const Case& c : cases) {
        QDir(file(QStringLiteral("Update"))).removeRecursively();
        writeFile(QStringLiteral("Update/old.dll"), "old");
        writeFile(QStringLiteral("DB/Config/UpdateKey.txt"), publicKey.toBase64() + "\r\n");
        publish(release);
        c.spoil();
        server.clearLog();
        seams->messages->shown.clear();
        seams->messages->answers = {AnswerNo};
        ASSERT_TRUE(runToEnd()) << c.name;
        ASSERT_EQ(seams->messages->shown.size(), 1) << c.name;
        EXPECT_TRUE(seams->messages->shown[0].text.endsWith(QStringLiteral("，是否重试？  错误代码：") +
                                                            QString::number(c.code)))
            << c.name << ": " << seams->messages->shown[0].text.toStdString();
        EXPECT_EQ(updateFolder(), QStringList{QStringLiteral("old.dll")}) << c.name;
        EXPECT_EQ(read(QStringLiteral("Update/old.dll")), "old") << c.name;
        // Nothing is downloaded from a release that does not verify; without a key not even its
        // manifest is fetched.
        if (c.code < 205) {
            EXPECT_EQ(requestsFor(releasePath(QStringLiteral("a.dll"))), 0) << c.name;
        }
        if (c.code == 201) {
            EXPECT_FALSE(requested().join(QLatin1Char(' ')).contains(QStringLiteral("/rel/"))) << c.name;
        }
    }
}

// A list of the two head lines only names no installer: its signed manifest is no release.
TEST_F(Download, AnEmptyReleaseIsNoneAndAnExistingMarkerIsKept) {
    publish({});
    seams->messages->answers = {AnswerNo};
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("升级文件的签名清单未通过验证，是否重试？  错误代码：203")});
    EXPECT_FALSE(markerExists());
    EXPECT_EQ(updateFolder(), QStringList());
    EXPECT_EQ(requestsFor(releasePath(ReleaseManifest::ManifestName())), 1);

    writeFile(QStringLiteral("Update/download/update.txt"), "left by an earlier run");
    publish(release);
    seams->messages->shown.clear();
    seams->messages->answers = {AnswerCancel};
    ASSERT_TRUE(runToEnd());
    EXPECT_TRUE(box(kRestartQuestion));
    EXPECT_EQ(read(QStringLiteral("Update/download/update.txt")), "left by an earlier run");
    EXPECT_EQ(read(QStringLiteral("Update/a.dll")), "alpha");
}

TEST_F(Download, TheRestartStartsTheVerifiedInstallerAndEndsTheProcess) {
    publish(release);
    seams->messages->answers = {AnswerOk};
    start();
    const QString staging = window->stagingFolder();
    ASSERT_FALSE(staging.isEmpty());
    QStringList leftAtExit = {QStringLiteral("<no exit>")};
    // The process ends at once: what the window leaves then stays for good.
    seams->process->onExit = [&](int) {
        leftAtExit = QFileInfo::exists(staging) ? stagedFiles() << staging : QStringList();
    };
    ASSERT_TRUE(ended());
    EXPECT_EQ(leftAtExit, QStringList());
    ASSERT_EQ(seams->launcher->started.size(), 1);
    const QString installer = file(QStringLiteral("Update/ManagerSysLoad.exe"));
    EXPECT_EQ(QFileInfo(seams->launcher->started[0].program).canonicalFilePath(),
              QFileInfo(installer).canonicalFilePath());
    EXPECT_TRUE(QFileInfo(installer).isExecutable());
    EXPECT_FALSE(main->AskBeforeExit);
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(seams->process->exits.isEmpty());
    EXPECT_FALSE(box(QStringLiteral("是否退出程序?"))) << "no exit question";
}

// The release is checked once more at the restart, the whole of it: what changed since its copy is
// given up with its update at once; an installer that has gone leaves the marker, and the next start
// gives the update up.
TEST_F(Download, AMissingOrChangedReleaseIsNotStartedYetTheProcessEnds) {
    writeFile(QStringLiteral("DB/Config/UpdateMethod.txt"), "1\r\n");
    struct Case {
        const char* name;
        std::function<void()> spoil;
        bool changed;
    };
    const Case cases[] = {
        {"installer missing", [&] { QFile::remove(file(QStringLiteral("Update/ManagerSysLoad.exe"))); },
         false},
        {"installer changed",
         [&] { writeFile(QStringLiteral("Update/ManagerSysLoad.exe"), "something else"); }, true},
        {"a.dll changed", [&] { writeFile(QStringLiteral("Update/a.dll"), "alphA"); }, true},
        {"a file put beside", [&] { writeFile(QStringLiteral("Update/extra.dll"), "extra"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(file(QStringLiteral("Update"))).removeRecursively();
        publish(release);
        seams->launcher->started.clear();
        seams->process->exits.clear();
        seams->messages->shown.clear();
        seams->messages->answers = {AnswerOk};
        seams->messages->onShow = [&](const TestSeams::ShownBox& b) {
            // Between the copy and the restart.
            if (b.text == kRestartQuestion) c.spoil();
        };
        main->show();
        main->AskBeforeExit = true;
        ASSERT_TRUE(runToEnd());
        seams->messages->onShow = nullptr;
        EXPECT_TRUE(seams->launcher->started.isEmpty());
        EXPECT_FALSE(seams->process->exits.isEmpty());
        EXPECT_FALSE(main->isVisible());
        EXPECT_EQ(box(kCancelled) != nullptr, c.changed);
        EXPECT_EQ(markerExists(), !c.changed);
        EXPECT_EQ(QFileInfo::exists(file(QStringLiteral("Update/ManagerSysLoad.exe"))), false);
        EXPECT_EQ(QFileInfo::exists(file(QStringLiteral("Update/release-manifest.txt"))), !c.changed);

        // The next start, in the automatic mode, starts nothing.
        seams->messages->shown.clear();
        StartupChecks::InstanceLock lock(dir.path());
        const StartupChecks::Outcome next = StartupChecks::run(lock);
        EXPECT_FALSE(next.ended);
        EXPECT_TRUE(seams->launcher->started.isEmpty());
        EXPECT_EQ(shownTexts(), c.changed ? QStringList() : QStringList{kCancelled});
        EXPECT_FALSE(markerExists());
        EXPECT_EQ(updateFolder(), QStringList());
    }
}

TEST_F(Download, AnInstallerThatCannotBeStartedAsksToRetryTheRestart) {
    publish(release);
    seams->launcher->succeed = false;
    // Restart, retry, restart again, no more.
    seams->messages->answers = {AnswerOk, AnswerYes, AnswerOk, AnswerNo};
    ASSERT_TRUE(runToEnd());
    QStringList texts = shownTexts();
    EXPECT_EQ(texts,
              (QStringList{kRestartQuestion, QStringLiteral("无法启动升级程序，是否重试？错误代码：301"),
                           kRestartQuestion, QStringLiteral("无法启动升级程序，是否重试？错误代码：301")}));
    EXPECT_EQ(seams->launcher->started.size(), 2);
    EXPECT_TRUE(seams->process->exits.isEmpty());
    EXPECT_TRUE(main->AskBeforeExit) << "the main window asks again before it closes";
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(markerExists());
}

TEST_F(Download, UpdateHoldsOneReleaseTheFilesOfAnEarlierOneAreRemoved) {
    writeFile(QStringLiteral("Update/old.dll"), "of the release before");
    writeFile(QStringLiteral("Update/OLD.EXE"), "older still");
    writeFile(QStringLiteral("Update/.zov-update-Ab12Cd"), "left by a broken run");
    writeFile(QStringLiteral("Update/kept/inside.txt"), "a folder of the release before");
    ASSERT_TRUE(QFile::link(file(QStringLiteral("Update/nowhere")), file(QStringLiteral("Update/link.dll"))));
    QTemporaryDir outside;
    ASSERT_TRUE(QFile::link(outside.path(), file(QStringLiteral("Update/linked"))));
    writeFile(QStringLiteral("Update/A.DLL"), "the release before's copy of a.dll");
    publish(release);
    seams->messages->answers = {AnswerCancel};
    ASSERT_TRUE(runToEnd());
    QStringList expected = releaseInUpdate;
    // An existing file of another case is the file the release replaces.
    expected.replaceInStrings(QStringLiteral("a.dll"), QStringLiteral("A.DLL"));
    expected.sort();
    EXPECT_EQ(updateFolder(), expected);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Update/kept"))));
    EXPECT_FALSE(QFileInfo(file(QStringLiteral("Update/link.dll"))).isSymLink());
    EXPECT_FALSE(QFileInfo(file(QStringLiteral("Update/linked"))).isSymLink());
    EXPECT_TRUE(QFileInfo(outside.path()).isDir()) << "a link goes, not what it leads to";
    EXPECT_EQ(read(QStringLiteral("Update/A.DLL")), "alpha");
    EXPECT_TRUE(markerExists());

    // What the online update leaves is the release the next start checks and installs.
    writeFile(QStringLiteral("DB/Config/UpdateMethod.txt"), "1\r\n");
    StartupChecks::InstanceLock lock(dir.path());
    EXPECT_TRUE(StartupChecks::run(lock).ended);
    ASSERT_EQ(seams->launcher->started.size(), 1);
    EXPECT_EQ(QFileInfo(seams->launcher->started[0].program).canonicalFilePath(),
              QFileInfo(file(QStringLiteral("Update/ManagerSysLoad.exe"))).canonicalFilePath());
}

// The copy in Update\ is checked once more: a staged file may change after its download.
TEST_F(Download, AStagedFileThatChangesAfterItsDownloadIsNotInstalled) {
    writeFile(QStringLiteral("Update/old.dll"), "old");
    publish(release);
    server.serve(releasePath(QStringLiteral("ManagerSysLoad.exe")), [&](const TestHttpServer::Request&) {
        // a.dll has been downloaded and checked by now.
        QFile staged(window->stagingFolder() + QStringLiteral("/a.dll"));
        EXPECT_TRUE(staged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        staged.write("ALPHA");
        TestHttpServer::Response r;
        r.body = "the installer";
        return r;
    });
    seams->messages->answers = {AnswerNo};
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("升级文件下载失败或未通过校验，是否重试？  错误代码：205")});
    EXPECT_EQ(window.isNull(), true);
    EXPECT_EQ(updateFolder(), QStringList{QStringLiteral("old.dll")});
}

// A server that sends too much, drips or redirects ends the run with the retry question, and the
// staged files go with the window.
TEST_F(Download, TransfersStopAtTheirSizeAndTheirDeadline) {
    ModInet::SetTransferDeadline(500);
    const QByteArray tooLong = QByteArray("alpha") + QByteArray(200000, '!');
    TestHttpServer::Response unannounced;
    unannounced.body = tooLong;
    unannounced.announceLength = false;
    TestHttpServer::Response drip;
    drip.body = "the installer";
    drip.dripMs = 60;
    const QByteArray bigList = releaseBase().toUtf8() + "\r\n" + Version +
                               "\r\na.dll\r\nManagerSysLoad.exe\r\n" + QByteArray(1 << 20, ' ');
    TestHttpServer::Response dripList;
    dripList.body = releaseBase().toUtf8() + "\r\n" + Version + "\r\na.dll\r\nManagerSysLoad.exe";
    dripList.dripMs = 60;
    struct Case {
        const char* name;
        std::function<void()> spoil;
        QString question;
    };
    const QString file205 = QStringLiteral("升级文件下载失败或未通过校验，是否重试？  错误代码：205");
    const QString list103 = QStringLiteral("无法获取升级文件列表，是否重试？  错误代码：103");
    const QString service101 = QStringLiteral("没有收到升级服务的回复，是否重试？  错误代码：101");
    const Case cases[] = {
        {"a file longer than signed",
         [&] { server.serveBytes(releasePath(QStringLiteral("a.dll")), tooLong); }, file205},
        {"redirected to a longer file without its length",
         [&] {
             server.serve(QStringLiteral("/unannounced"), unannounced);
             server.serve(releasePath(QStringLiteral("a.dll")),
                          TestHttpServer::redirect(server.url(QStringLiteral("/unannounced"))));
         },
         file205},
        {"a dripping installer",
         [&] { server.serve(releasePath(QStringLiteral("ManagerSysLoad.exe")), drip); }, file205},
        {"a redirect loop",
         [&] {
             server.serve(releasePath(QStringLiteral("a.dll")),
                          TestHttpServer::redirect(server.url(releasePath(QStringLiteral("a.dll")))));
         },
         file205},
        {"a list over 1 MB", [&] { listIs(bigList); }, list103},
        {"redirected to a dripping list",
         [&] {
             server.serve(QStringLiteral("/drip-list.txt"), dripList);
             server.serve(QStringLiteral("/list.txt"),
                          TestHttpServer::redirect(server.url(QStringLiteral("/drip-list.txt"))));
         },
         list103},
        {"a service answer over 1 MB",
         [&] {
             serviceReplies(QStringLiteral("000") + server.url(QStringLiteral("/list.txt")) +
                            QString(1 << 20, QLatin1Char(' ')));
         },
         service101},
        {"a service description over 1 MB",
         [&] {
             server.serveBytes(QStringLiteral("/SoftManageUpdate.asmx?WSDL"),
                               QByteArray(1 << 20, ' ') + "<x/>", "text/xml");
         },
         service101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(file(QStringLiteral("Update"))).removeRecursively();
        publish(release);
        c.spoil();
        seams->messages->shown.clear();
        seams->messages->answers = {AnswerNo};
        start();
        const QString staging = window->stagingFolder();
        ASSERT_TRUE(ended());
        EXPECT_EQ(shownTexts(), QStringList{c.question});
        EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Update/a.dll"))));
        EXPECT_FALSE(markerExists());
        EXPECT_FALSE(QFileInfo::exists(staging));
        EXPECT_EQ(stagedFiles(), QStringList());
    }
}

// What the release tool signs and lists, published by the local server: installed as signed; an
// installer changed before the next start is given up there; a list that leaves the installer out is
// refused; a file that grows beyond its signed size is stopped at that size.
TEST_F(Download, AReleaseOfTheReleaseToolFromTheLocalServer) {
    QTemporaryDir work;
    const QString folder = work.filePath(QLatin1String(Version));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const File& f : release) {
        QFile out(folder + QLatin1Char('/') + f.name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.bytes);
    }
    const auto tool = [](const QStringList& arguments) {
        QProcess p;
        p.start(QStringLiteral(ZOV_RELEASE_TOOL), arguments);
        return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    const QString key = work.filePath(QStringLiteral("UpdateKey.txt"));
    ASSERT_EQ(tool({QStringLiteral("keygen"), work.filePath(QStringLiteral("release.key")), key}), 0);
    ASSERT_TRUE(QFile::remove(file(QStringLiteral("DB/Config/UpdateKey.txt"))));
    ASSERT_TRUE(QFile::copy(key, file(QStringLiteral("DB/Config/UpdateKey.txt"))));
    ASSERT_EQ(tool({QStringLiteral("sign"), work.filePath(QStringLiteral("release.key")), folder,
                    QLatin1String(Version)}),
              0);
    const QString listFile = work.filePath(QStringLiteral("UpdateFileList.txt"));
    ASSERT_EQ(tool({QStringLiteral("list"), folder, releaseBase(), listFile}), 0);
    const auto contentOf = [](const QString& path) {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        server.serveBytes(releasePath(name), contentOf(folder + QLatin1Char('/') + name));
    const QByteArray list = contentOf(listFile);
    ASSERT_TRUE(list.contains("ManagerSysLoad.exe"));

    listIs(list);
    seams->messages->answers = {AnswerCancel};
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(updateFolder(), releaseInUpdate);

    // The installer changes in Update\ before the next start, which runs in the automatic mode.
    writeFile(QStringLiteral("Update/ManagerSysLoad.exe"), "the installeR");
    writeFile(QStringLiteral("DB/Config/UpdateMethod.txt"), "1\r\n");
    seams->messages->shown.clear();
    StartupChecks::InstanceLock lock(dir.path());
    EXPECT_FALSE(StartupChecks::run(lock).ended);
    EXPECT_TRUE(seams->launcher->started.isEmpty());
    EXPECT_EQ(shownTexts(), QStringList{kCancelled});
    EXPECT_FALSE(markerExists());

    // A run on the list, whose question is answered No.
    const auto runOn = [&](const QByteArray& text) {
        listIs(text);
        seams->messages->shown.clear();
        seams->messages->answers = {AnswerNo};
        server.clearLog();
        return runToEnd();
    };

    // A list that leaves the installer out.
    QByteArray shortList = list;
    shortList.replace("\r\nManagerSysLoad.exe", "");
    ASSERT_TRUE(runOn(shortList));
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("升级文件列表与签名清单不一致，是否重试？  错误代码：106")});
    EXPECT_EQ(requestsFor(releasePath(QStringLiteral("a.dll"))), 0);

    // a.dll grows beyond its five signed bytes, sent without its length, a byte at a time.
    TestHttpServer::Response grows;
    grows.body = "alpha" + QByteArray(300, '!');
    grows.announceLength = false;
    grows.dripMs = 10;
    server.serve(releasePath(QStringLiteral("a.dll")), grows);
    ASSERT_TRUE(runOn(list));
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("升级文件下载失败或未通过校验，是否重试？  错误代码：205")});
    EXPECT_LT(server.bodyBytesSent(releasePath(QStringLiteral("a.dll"))), 20) << "of 305";
    EXPECT_EQ(stagedFiles(), QStringList());
}

TEST_F(Download, CancelBetweenFilesStopsTheRun) {
    publish(release);
    start();
    QObject::connect(window->listFile->model(), &QAbstractItemModel::rowsInserted, window,
                     [&] { window->cmdCancel->click(); });
    ASSERT_TRUE(ended());
    EXPECT_EQ(requestsFor(releasePath(QStringLiteral("a.dll"))), 1);
    EXPECT_EQ(requestsFor(releasePath(QStringLiteral("ManagerSysLoad.exe"))), 0);
    EXPECT_TRUE(updateFolder().isEmpty());
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

TEST_F(Download, ClosingTheWindowMidTransferAbortsItAndTheRestStaysResponsive) {
    publish(release);
    TestHttpServer::Response slow;
    slow.body = "the installer";
    slow.delayMs = 1500;
    server.serve(releasePath(QStringLiteral("ManagerSysLoad.exe")), slow);
    struct Way {
        const char* name;
        std::function<void(frmDownload*)> close;
    };
    const Way ways[] = {
        {"close box", [](frmDownload* w) { w->close(); }},
        {"Esc", [](frmDownload* w) { QTest::keyClick(w->listFile, Qt::Key_Escape); }},
        {"cancel button", [](frmDownload* w) { w->cmdCancel->click(); }},
    };
    for (const Way& way : ways) {
        server.clearLog();
        start();
        const QString staging = window->stagingFolder();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return requestsFor(releasePath(QStringLiteral("ManagerSysLoad.exe"))) == 1; }, 3000))
            << way.name;
        // The transfer runs while this loop turns: nothing waits for it.
        EXPECT_TRUE(window->isTransferring()) << way.name;
        EXPECT_TRUE(window->isVisible()) << way.name;
        QTest::keyClick(window->listFile, Qt::Key_Escape, Qt::ShiftModifier);
        EXPECT_TRUE(window->isVisible()) << way.name << ": Esc with Shift does nothing";
        way.close(window);
        ASSERT_TRUE(ended()) << way.name;
        // The answer arrives for a window that has gone.
        QTest::qWait(1700);
        EXPECT_TRUE(updateFolder().isEmpty()) << way.name;
        EXPECT_FALSE(QFileInfo::exists(staging)) << way.name;
        EXPECT_TRUE(seams->messages->shown.isEmpty()) << way.name;
        EXPECT_TRUE(main->isVisible()) << way.name;
    }
}

TEST_F(Download, TheServiceGetsTheVersionAndThePassportWhichIsNeverLogged) {
    writeFile(QStringLiteral("DB/Config/UpdatePassport.txt"),
              TextCodec::toAnsi(QStringLiteral(" 通行证-42 \r\n其他")));
    serviceReplies(QStringLiteral("-01暂停"));
    ASSERT_TRUE(runToEnd());
    QString envelope;
    for (const auto& r : server.requests())
        if (r.method == "POST") envelope = QString::fromUtf8(r.body);
    EXPECT_TRUE(envelope.contains(QStringLiteral(">") + ModInet::GetAppVersion() + QStringLiteral("<")))
        << envelope.toStdString();
    EXPECT_TRUE(envelope.contains(QStringLiteral(">通行证-42<"))) << envelope.toStdString();
    QDirIterator logs(file(QStringLiteral("Logs")), QDir::Files);
    while (logs.hasNext()) {
        QFile log(logs.next());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_FALSE(TextCodec::fromAnsi(log.readAll()).contains(QStringLiteral("通行证")));
    }
}

TEST_F(Download, OneWindowOneRunAndTheTransferStateIsShown) {
    TestHttpServer::Response slow;
    slow.status = 404;
    slow.delayMs = 300;
    server.serve(QStringLiteral("/nolist.txt"), slow);
    serviceReplies(QStringLiteral("000") + server.url(QStringLiteral("/nolist.txt")));
    QString stateAtQuestion;
    seams->messages->onShow = [&](const TestSeams::ShownBox&) { stateAtQuestion = window->lblstate->text(); };
    seams->messages->answers = {AnswerNo};
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor(QStringLiteral("/nolist.txt")) == 1; }, 3000));
    // Asked again while open: the same window, no second run.
    main->Menu_SystemUpdate->trigger();
    QApplication::setActiveWindow(main.get());
    QApplication::setActiveWindow(window);
    EXPECT_EQ(frmDownload::instance(), window.data());
    ASSERT_TRUE(ended());
    EXPECT_EQ(requestsFor(QStringLiteral("/SoftManageUpdate.asmx")), 1);
    EXPECT_EQ(requestsFor(QStringLiteral("/nolist.txt")), 1);
    EXPECT_EQ(stateAtQuestion, QStringLiteral("与服务器通讯时出现了错误。"));
    EXPECT_EQ(frmDownload::instance(), nullptr);
}

} // namespace
