#include "TestHttpServer.h"

#include "web/ModInetWeb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class InetWeb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        ModInet::SetRequestTimeout(400);
    }
    void TearDown() override { ModInet::SetRequestTimeout(ModInet::DefaultRequestTimeout); }

    QString target(const char* name) const { return folder.path() + QLatin1Char('/') + QLatin1String(name); }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Only the file itself: a staging copy must not stay behind.
    QStringList folderEntries() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    TestHttpServer server;
    QTemporaryDir folder;
};

TEST_F(InetWeb, GetUrlTextDecodesUtf8AndDropsTheByteOrderMark) {
    const QString chinese = QStringLiteral("3.0001.0007\r\nhttp://127.0.0.1/升级/\r\n管理端.exe\r\n");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    const Case cases[] = {
        {"plain", chinese.toUtf8(), chinese},
        {"with BOM", "\xEF\xBB\xBF" + chinese.toUtf8(), chinese},
        {"BOM only", "\xEF\xBB\xBF", QString()},
        // Text in the ANSI code page is decoded as UTF-8 all the same: no crash, ASCII intact.
        {"GB18030",
         "ab\xB9\xDC"
         "cd",
         QStringLiteral("ab\uFFFD\uFFFDcd")},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = QStringLiteral("/list%1.txt").arg(++n);
        server.serveBytes(path, c.bytes, "text/plain");
        const QString text = ModInet::GetUrlText(server.url(path));
        EXPECT_EQ(text, c.expected) << c.name;
        EXPECT_FALSE(text.isNull()) << c.name << ": a fetched empty text is not a failure";
    }
    EXPECT_EQ(ModInet::Utf8BytesToText("\xEF\xBB\xBF\xE4\xB8\xAD"), QStringLiteral("中"));
}

TEST_F(InetWeb, GetUrlTextGivesNothingForAnyFailure) {
    TestHttpServer::Response error;
    error.status = 500;
    error.body = "update list\r\nbut an error page";
    server.serve(QStringLiteral("/broken"), error);
    TestHttpServer::Response slow;
    slow.body = "late";
    slow.delayMs = 3000;
    server.serve(QStringLiteral("/slow"), slow);
    TestHttpServer::Response cut;
    cut.body = "1.0\r\nfile.exe\r\n";
    cut.cutAfter = 5;
    server.serve(QStringLiteral("/cut"), cut);
    TestHttpServer::Response redirect;
    redirect.status = 302;
    redirect.headers = {{"Location", "file:///etc/passwd"}};
    server.serve(QStringLiteral("/redirect"), redirect);
    TestHttpServer::Response notModified;
    notModified.status = 304;
    notModified.body = "cached list";
    server.serve(QStringLiteral("/cached"), notModified);

    const QString addresses[] = {
        server.url(QStringLiteral("/missing")), // 404 with a page
        server.url(QStringLiteral("/broken")),
        server.url(QStringLiteral("/slow")),
        server.url(QStringLiteral("/cut")),
        server.url(QStringLiteral("/redirect")),
        server.url(QStringLiteral("/cached")),
        QStringLiteral("http://127.0.0.1:%1/x").arg(TestHttpServer::unusedPort()),
        QString(),
    };
    QElapsedTimer clock;
    clock.start();
    for (const QString& address : addresses)
        EXPECT_EQ(ModInet::GetUrlText(address), QString()) << address.toStdString();
    EXPECT_LT(clock.elapsed(), 2500) << "the slow answer must be given up after the time-out";

    server.clearLog();
    for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/x", "127.0.0.1/x"})
        EXPECT_EQ(ModInet::GetUrlText(QLatin1String(address)), QString()) << address;
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(InetWeb, GetUrlTextLetsTheWindowWorkAndCanBeCancelled) {
    TestHttpServer::Response slow;
    slow.body = "late";
    slow.delayMs = 3000;
    server.serve(QStringLiteral("/slow"), slow);
    ModInet::SetRequestTimeout(5000);
    ModInet::InetTransfer inet;
    bool busyWhileWaiting = false;
    QString secondFetch = QStringLiteral("<not run>");
    // The timer only fires if the fetch processes messages while it waits; it acts once the server
    // holds the request, however long a loaded machine takes to send it.
    QTimer whileWaiting;
    whileWaiting.setInterval(5);
    QObject::connect(&whileWaiting, &QTimer::timeout, [&] {
        if (server.requests().isEmpty()) return;
        whileWaiting.stop();
        busyWhileWaiting = inet.StillExecuting();
        secondFetch = ModInet::GetUrlText(server.url(QStringLiteral("/slow")), &inet);
        inet.Cancel();
    });
    whileWaiting.start();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ModInet::GetUrlText(server.url(QStringLiteral("/slow")), &inet), QString());
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(busyWhileWaiting);
    EXPECT_EQ(secondFetch, QString()) << "a busy transfer control takes no second fetch";
    EXPECT_FALSE(inet.StillExecuting());
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(InetAddresses, SameSchemeAndHostIgnoresPortsAndCaseOnly) {
    struct Case {
        const char* address;
        const char* base;
        bool same;
    };
    const Case cases[] = {
        {"http://svc.example/SoftManageUpdate.asmx", "http://svc.example/", true},
        {"HTTP://SVC.Example:8080/a", "http://svc.example/", true},
        {"https://svc.example/a", "https://svc.example:443/zov/", true},
        {"http://evil.example/a", "http://svc.example/", false},
        {"http://svc.example.evil/a", "http://svc.example/", false},
        {"http://svc.example/a", "https://svc.example/", false},
        {"https://svc.example/a", "http://svc.example/", false},
        {"ftp://svc.example/a", "ftp://svc.example/", false},
        {"/SoftManageUpdate.asmx", "http://svc.example/", false},
        {"http://svc.example/a", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModInet::SameSchemeAndHost(QLatin1String(c.address), QLatin1String(c.base)), c.same)
            << c.address << " / " << c.base;
}

TEST_F(InetWeb, TextsAndDownloadsAreBoundedInSizeAndTime) {
    // A text is capped; a download has a deadline beside its silence time-out.
    server.serveBytes(QStringLiteral("/big.txt"), QByteArray(ModInet::DefaultMaxBody + 1, 'x'));
    server.serveBytes(QStringLiteral("/ample.txt"), QByteArray(ModInet::DefaultMaxBody, 'x'));
    EXPECT_TRUE(ModInet::GetUrlText(server.url(QStringLiteral("/big.txt"))).isNull());
    EXPECT_EQ(ModInet::GetUrlText(server.url(QStringLiteral("/ample.txt"))).size(), ModInet::DefaultMaxBody);

    TestHttpServer::Response drip;
    drip.body = QByteArray(200, 'd');
    drip.dripMs = 20;
    server.serve(QStringLiteral("/drip.chm"), drip);
    // 200 bytes at 20 ms take 4 s; the deadline ends the transfer long before.
    ModInet::SetTransferDeadline(600);
    QString why;
    EXPECT_FALSE(ModInet::DownloadToFile(server.url(QStringLiteral("/drip.chm")), target("drip.chm"), &why));
    ModInet::SetTransferDeadline(ModInet::DefaultTransferDeadline);
    EXPECT_EQ(why, QStringLiteral("time-out"));
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(InetWeb, ADownloadBeyondItsBoundFailsAndKeepsNothing) {
    constexpr qint64 Bound = 1 << 20;
    TestHttpServer::Response endless;
    endless.body = QByteArray(64 * 1024, 'e');
    endless.endless = true;
    server.serve(QStringLiteral("/endless.chm"), endless);
    TestHttpServer::Response announced;
    announced.announceLength = false;
    announced.body = "small";
    announced.headers = {{"Content-Length", QByteArray::number(Bound + 1)}};
    server.serve(QStringLiteral("/announced.chm"), announced);
    server.serveBytes(QStringLiteral("/over.chm"), QByteArray(Bound + 1, 'o'));
    server.serveBytes(QStringLiteral("/ample.chm"), QByteArray(Bound, 'a'));
    const struct {
        const char* path;
        bool ok;
    } cases[] = {
        {"/endless.chm", false}, {"/announced.chm", false}, {"/over.chm", false}, {"/ample.chm", true}};
    ModInet::SetTransferDeadline(20000);
    for (const auto& c : cases) {
        const QString path = target("MainHelp.chm");
        QFile::remove(path);
        QString why;
        EXPECT_EQ(ModInet::DownloadToFile(server.url(QLatin1String(c.path)), path, &why, 0, Bound), c.ok)
            << c.path << " " << why.toStdString();
        if (c.ok) {
            EXPECT_EQ(read(path).size(), Bound) << c.path;
        } else {
            EXPECT_TRUE(why.contains(QStringLiteral("larger than"))) << c.path << " " << why.toStdString();
            EXPECT_TRUE(folderEntries().isEmpty()) << c.path;
        }
    }
    ModInet::SetTransferDeadline(ModInet::DefaultTransferDeadline);
    EXPECT_LE(server.bodyBytesSent(QStringLiteral("/endless.chm")), Bound + (16 << 20));
}

TEST_F(InetWeb, DownloadReplacesTheFileOnlyWhenEveryByteArrived) {
    QByteArray binary;
    for (int i = 0; i < 200000; ++i)
        binary += char(i % 251);
    server.serveBytes(QStringLiteral("/Help/MainHelp.chm"), binary);
    TestHttpServer::Response cut;
    cut.body = binary;
    cut.cutAfter = 70000;
    server.serve(QStringLiteral("/cut.chm"), cut);
    TestHttpServer::Response slow;
    slow.body = binary;
    slow.delayMs = 3000;
    server.serve(QStringLiteral("/slow.chm"), slow);

    struct Case {
        const char* name;
        QString address;
        bool ok;
    };
    const Case cases[] = {
        {"success", server.url(QStringLiteral("/Help/MainHelp.chm")), true},
        {"HTTP 404", server.url(QStringLiteral("/Help/missing.chm")), false},
        {"cut short", server.url(QStringLiteral("/cut.chm")), false},
        {"silent server", server.url(QStringLiteral("/slow.chm")), false},
        {"refused", QStringLiteral("http://127.0.0.1:%1/MainHelp.chm").arg(TestHttpServer::unusedPort()),
         false},
        {"not a web address", QStringLiteral("file:///etc/hostname"), false},
    };
    for (const Case& c : cases) {
        for (const bool existing : {false, true}) {
            const QString path = target("MainHelp.chm");
            QFile::remove(path);
            if (existing) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("old help");
            }
            QString why;
            EXPECT_EQ(ModInet::DownloadToFile(c.address, path, &why), c.ok)
                << c.name << " " << why.toStdString();
            if (c.ok) {
                EXPECT_EQ(read(path), binary) << c.name;
            } else {
                EXPECT_EQ(read(path), existing ? QByteArray("old help") : QByteArray("<missing>")) << c.name;
                EXPECT_FALSE(why.isEmpty()) << c.name;
            }
            EXPECT_EQ(folderEntries(),
                      (existing || c.ok) ? QStringList{QStringLiteral("MainHelp.chm")} : QStringList())
                << c.name;
        }
    }
}

} // namespace
