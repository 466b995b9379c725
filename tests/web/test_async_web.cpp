#include "WebServerFixture.h"

#include "web/ModInetWeb.h"
#include "web/ModSoapWeb.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

using ModInet::AsyncExchange;

class AsyncWeb : public WebServerFixture {
protected:
    // Runs the exchange to its end on the event loop and returns the states it reported.
    QList<int> runToEnd(AsyncExchange* exchange, int ms = 3000) {
        QList<int> states;
        QObject::connect(exchange, &AsyncExchange::stateChanged, [&states](int s) { states << s; });
        QSignalSpy finished(exchange, &AsyncExchange::finished);
        EXPECT_TRUE(finished.wait(ms));
        QTest::qWait(20);
        EXPECT_EQ(finished.count(), 1) << "finished comes once";
        return states;
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QObject owner;
};

TEST_F(AsyncWeb, AnExchangeEndsOnceWithItsOutcomeAndItsTransferStates) {
    server.serveBytes(QStringLiteral("/list.txt"), "line 0\r\nline 1");
    TestHttpServer::Response slow;
    slow.body = "late";
    slow.delayMs = 2000;
    server.serve(QStringLiteral("/slow"), slow);
    TestHttpServer::Response big;
    big.body = QByteArray(5000, 'x');
    server.serve(QStringLiteral("/big"), big);

    struct Case {
        const char* name;
        QString address;
        qint64 maxBody;
        bool ok;
        QByteArray body;
        QList<int> states;
    };
    const QString refused = QStringLiteral("http://127.0.0.1:%1/x").arg(TestHttpServer::unusedPort());
    const Case cases[] = {
        {"success",
         server.url(QStringLiteral("/list.txt")),
         AsyncExchange::DefaultMaxBody,
         true,
         "line 0\r\nline 1",
         {3, 6, 7, 8, 12}},
        {"not found",
         server.url(QStringLiteral("/none")),
         AsyncExchange::DefaultMaxBody,
         false,
         {},
         {3, 6, 7, 11}},
        {"time-out",
         server.url(QStringLiteral("/slow")),
         AsyncExchange::DefaultMaxBody,
         false,
         {},
         {3, 6, 11}},
        {"too large", server.url(QStringLiteral("/big")), 1000, false, {}, {3, 6, 7, 11}},
        {"refused", refused, AsyncExchange::DefaultMaxBody, false, {}, {3, 11}},
        // Refused before anything is sent, yet reported through the event loop like the rest.
        {"not a web address",
         QStringLiteral("file:///etc/passwd"),
         AsyncExchange::DefaultMaxBody,
         false,
         {},
         {11}},
    };
    for (const Case& c : cases) {
        AsyncExchange* exchange = AsyncExchange::get(c.address, &owner, 0, c.maxBody);
        EXPECT_TRUE(exchange->isRunning()) << c.name;
        const QList<int> states = runToEnd(exchange);
        EXPECT_EQ(exchange->result().ok, c.ok) << c.name << " " << exchange->result().error.toStdString();
        EXPECT_EQ(exchange->result().body, c.body) << c.name;
        EXPECT_EQ(states, c.states) << c.name;
        EXPECT_FALSE(exchange->isRunning()) << c.name;
        delete exchange;
    }
}

TEST_F(AsyncWeb, ADownloadReplacesItsTargetOnlyWhenEveryByteArrived) {
    const QString target = file(QStringLiteral("staged.bin"));
    writeFile(QStringLiteral("staged.bin"), "before");
    TestHttpServer::Response cut;
    cut.body = "0123456789";
    cut.cutAfter = 4;
    server.serve(QStringLiteral("/cut"), cut);
    server.serveBytes(QStringLiteral("/whole"), "the new file");

    for (const char* failing : {"/cut", "/none"}) {
        AsyncExchange* exchange = AsyncExchange::download(server.url(QLatin1String(failing)), target, &owner);
        runToEnd(exchange);
        EXPECT_FALSE(exchange->result().ok) << failing;
        EXPECT_EQ(read(target), "before") << failing;
    }
    AsyncExchange* exchange = AsyncExchange::download(server.url(QStringLiteral("/whole")), target, &owner);
    runToEnd(exchange);
    EXPECT_TRUE(exchange->result().ok) << exchange->result().error.toStdString();
    EXPECT_EQ(read(target), "the new file");
    // Only the file itself: no temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("staged*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("staged.bin")});
}

TEST_F(AsyncWeb, ADownloadStopsAtItsBoundAndItsDeadlineWhereverItIsRedirected) {
    const QString target = file(QStringLiteral("staged.bin"));
    const QByteArray body(1000, 'b');
    server.serveBytes(QStringLiteral("/exact"), body.left(10));
    server.serveBytes(QStringLiteral("/announced"), body);
    TestHttpServer::Response unannounced;
    unannounced.body = body;
    unannounced.announceLength = false;
    server.serve(QStringLiteral("/unannounced"), unannounced);
    TestHttpServer::Response drip;
    // Within the bound, yet 10 bytes at 100 ms take twice the deadline.
    drip.body = body.left(10);
    drip.dripMs = 100;
    server.serve(QStringLiteral("/drip"), drip);
    server.serve(QStringLiteral("/to-unannounced"),
                 TestHttpServer::redirect(server.url(QStringLiteral("/unannounced"))));
    server.serve(QStringLiteral("/to-drip"),
                 TestHttpServer::redirect(server.url(QStringLiteral("/drip")), 307));
    server.serve(QStringLiteral("/loop"), TestHttpServer::redirect(server.url(QStringLiteral("/loop"))));
    // The silence time-out (400 ms) never passes while the drip goes on; the deadline does.
    ModInet::SetTransferDeadline(500);

    struct Case {
        const char* path;
        bool ok;
        const char* error;
    };
    const Case cases[] = {
        {"/exact", true, ""},
        {"/announced", false, "the body is larger than 10 bytes"},
        {"/unannounced", false, "the body is larger than 10 bytes"},
        {"/to-unannounced", false, "the body is larger than 10 bytes"},
        {"/drip", false, "time-out"},
        {"/to-drip", false, "time-out"},
        {"/loop", false, nullptr},
    };
    for (const Case& c : cases) {
        writeFile(QStringLiteral("staged.bin"), "before");
        qint64 seen = 0;
        AsyncExchange* exchange =
            AsyncExchange::download(server.url(QLatin1String(c.path)), target, &owner, 10,
                                    [&](const QByteArray& piece) { seen += piece.size(); });
        runToEnd(exchange, 3000);
        const ModInet::HttpResult& result = exchange->result();
        EXPECT_EQ(result.ok, c.ok) << c.path << " " << result.error.toStdString();
        if (c.error) {
            EXPECT_EQ(result.error, QLatin1String(c.error)) << c.path;
        }
        // Nothing beyond the bound is taken, and a failed download leaves the target as it was.
        EXPECT_LE(seen, 10) << c.path;
        EXPECT_EQ(read(target), c.ok ? body.left(10) : QByteArray("before")) << c.path;
        delete exchange;
    }
    ModInet::SetTransferDeadline(ModInet::DefaultTransferDeadline);
}

TEST_F(AsyncWeb, AnAnswerKeptInMemoryIsCapped) {
    server.serveBytes(QStringLiteral("/big"), QByteArray(AsyncExchange::DefaultMaxBody + 1, 'x'));
    server.serveBytes(QStringLiteral("/ample"), QByteArray(AsyncExchange::DefaultMaxBody, 'x'));
    for (const bool post : {false, true}) {
        for (const char* path : {"/big", "/ample"}) {
            const QString address = server.url(QLatin1String(path));
            AsyncExchange* exchange = post ? AsyncExchange::send(address, "POST", "x", {}, &owner)
                                           : AsyncExchange::get(address, &owner);
            runToEnd(exchange);
            EXPECT_EQ(exchange->result().ok, qstrcmp(path, "/ample") == 0) << path << " post " << post;
            delete exchange;
        }
    }
    EXPECT_EQ(AsyncExchange::DefaultMaxBody, 1024 * 1024);
}

TEST_F(AsyncWeb, DeletingAnExchangeInFlightAbortsItAndReportsNothing) {
    TestHttpServer::Response slow;
    slow.body = "late";
    slow.delayMs = 300;
    server.serve(QStringLiteral("/slow"), slow);
    const QString target = file(QStringLiteral("never.bin"));

    QPointer<AsyncExchange> text = AsyncExchange::get(server.url(QStringLiteral("/slow")), &owner);
    QPointer<AsyncExchange> download =
        AsyncExchange::download(server.url(QStringLiteral("/slow")), target, &owner);
    int reported = 0;
    for (AsyncExchange* e : {text.data(), download.data()})
        QObject::connect(e, &AsyncExchange::finished, [&] { ++reported; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 2; }, 2000));
    EXPECT_TRUE(text->isRunning());
    delete text;
    delete download;
    QTest::qWait(500);
    EXPECT_EQ(reported, 0);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("never*")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(AsyncWeb, AbortEndsTheExchangeAsFailed) {
    TestHttpServer::Response slow;
    slow.body = "late";
    slow.delayMs = 300;
    server.serve(QStringLiteral("/slow"), slow);
    AsyncExchange* exchange = AsyncExchange::get(server.url(QStringLiteral("/slow")), &owner);
    QSignalSpy finished(exchange, &AsyncExchange::finished);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests().isEmpty(); }, 2000));
    exchange->abort();
    ASSERT_TRUE(finished.count() == 1 || finished.wait(1000));
    EXPECT_FALSE(exchange->result().ok);
    EXPECT_EQ(exchange->result().error, QStringLiteral("cancelled"));
}

class AsyncService : public AsyncWeb {
protected:
    void serveUpdate(const TestHttpServer::Response& reply) {
        server.serveService(QStringLiteral("SoftManageUpdate"), QStringLiteral("SystemManageUpdate"),
                            {QStringLiteral("version"), QStringLiteral("passport")}, reply);
    }
    QString ask() {
        ModSoap::AsyncServiceCall* call =
            ModSoap::QuerySystemUpdateAsync(QStringLiteral("3.0001.0007"), QStringLiteral("通行证"), &owner);
        QSignalSpy finished(call, &ModSoap::AsyncServiceCall::finished);
        EXPECT_TRUE(finished.wait(3000));
        const QString reply = call->reply();
        delete call;
        return reply;
    }
};

TEST_F(AsyncService, TheUpdateQuestionGivesTheWholeReplyOrTheEmptyText) {
    // No base address: nothing is sent, and the answer still comes through the event loop.
    EXPECT_EQ(ask(), QString());
    EXPECT_TRUE(server.requests().isEmpty());

    pointAtServer();
    const QString reply = QStringLiteral("000") + server.url(QStringLiteral("/升级/list.txt"));
    serveUpdate(TestHttpServer::soapResult(QStringLiteral("SystemManageUpdate"), reply));
    EXPECT_EQ(ask(), reply);
    const auto log = server.requests();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].target, QStringLiteral("/SoftManageUpdate.asmx?WSDL"));
    EXPECT_EQ(log[1].method, "POST");
    const QString envelope = QString::fromUtf8(log[1].body);
    EXPECT_TRUE(envelope.contains(QStringLiteral(">3.0001.0007<"))) << envelope.toStdString();
    EXPECT_TRUE(envelope.contains(QStringLiteral(">通行证<"))) << envelope.toStdString();

    serveUpdate(TestHttpServer::soapFault(QStringLiteral("server busy")));
    EXPECT_EQ(ask(), QString());
}

} // namespace
