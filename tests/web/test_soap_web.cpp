#include "HostileTexts.h"
#include "WebServerFixture.h"

#include "web/ModInetWeb.h"
#include "web/ModSoapWeb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <functional>
#include <stdexcept>

namespace {

class SoapWeb : public WebServerFixture {
protected:
    void writeConfig(const QByteArray& content) {
        writeFile(QStringLiteral("DB/Config/config.txt"), content);
    }
    void serveFaq(const TestHttpServer::Response& reply) {
        server.serveService(QStringLiteral("DepoFAQList"), QStringLiteral("ShowFAQ"), {}, reply);
    }
    void serveUpdate(const TestHttpServer::Response& reply) {
        server.serveService(QStringLiteral("SoftManageUpdate"), QStringLiteral("SystemManageUpdate"),
                            {QStringLiteral("version"), QStringLiteral("passport")}, reply);
    }
};

struct Wrapper {
    const char* name;
    std::function<QString()> call;
};
const Wrapper wrappers[] = {
    {"GetOnlineFAQURL", [] { return ModSoap::GetOnlineFAQURL(); }},
    {"QuerySystemUpdate",
     [] { return ModSoap::QuerySystemUpdate(QStringLiteral("3.0001.0007"), QStringLiteral("p")); }},
};

TEST_F(SoapWeb, WithoutABaseAddressNothingIsSent) {
    serveFaq(TestHttpServer::soapResult(QStringLiteral("ShowFAQ"), QStringLiteral("000http://x/")));
    serveUpdate(TestHttpServer::soapResult(QStringLiteral("SystemManageUpdate"), QStringLiteral("000x")));
    // Missing, empty, and an address only on the second line.
    const QByteArray configs[] = {QByteArray(), "", "\r\n" + server.baseUrl().toUtf8()};
    for (qsizetype i = 0; i < 3; ++i) {
        QFile::remove(file(QStringLiteral("DB/Config/config.txt")));
        if (i > 0) writeConfig(configs[i]);
        for (const Wrapper& w : wrappers)
            EXPECT_EQ(w.call(), QString()) << w.name << " config " << i;
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(SoapWeb, FaqReplyIsReturnedWholeAfterTheDescription) {
    pointAtServer();
    const QString reply = QStringLiteral("000http://127.0.0.1:1/帮助/faq.aspx?a=1&b=2");
    serveFaq(TestHttpServer::soapResult(QStringLiteral("ShowFAQ"), reply));
    EXPECT_EQ(ModSoap::GetOnlineFAQURL(), reply);

    const auto log = server.requests();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].target, QStringLiteral("/DepoFAQList.asmx?WSDL"));
    EXPECT_EQ(log[1].method, "POST");
    EXPECT_EQ(log[1].target, QStringLiteral("/DepoFAQList.asmx"));
    EXPECT_EQ(log[1].header("SOAPAction"), "\"http://tempuri.org/ShowFAQ\"");
    EXPECT_TRUE(log[1].header("Content-Type").startsWith("text/xml"))
        << log[1].header("Content-Type").constData();
    EXPECT_TRUE(log[1].body.contains("<m:ShowFAQ xmlns:m=\"http://tempuri.org/\""))
        << log[1].body.constData();
}

TEST_F(SoapWeb, UpdateQuerySendsVersionThenPassport) {
    pointAtServer();
    serveUpdate(
        TestHttpServer::soapResult(QStringLiteral("SystemManageUpdate"), QStringLiteral("001已是最新版本")));
    EXPECT_EQ(ModSoap::QuerySystemUpdate(QStringLiteral("3.0001.0007"), QStringLiteral("代理<&>\"")),
              QStringLiteral("001已是最新版本"));
    const auto log = server.requests();
    ASSERT_EQ(log.size(), 2);
    const QByteArray& body = log[1].body;
    const qsizetype version = body.indexOf("<m:version>3.0001.0007</m:version>");
    const qsizetype passport =
        body.indexOf(QStringLiteral("<m:passport>代理&lt;&amp;&gt;\"</m:passport>").toUtf8());
    EXPECT_GE(version, 0) << body.constData();
    EXPECT_GT(passport, version) << body.constData();
}

TEST_F(SoapWeb, EveryFailureGivesTheEmptyText) {
    TestHttpServer::Response slow =
        TestHttpServer::soapResult(QStringLiteral("ShowFAQ"), QStringLiteral("000late"));
    slow.delayMs = 3000;
    TestHttpServer::Response faultOk =
        TestHttpServer::soapFault(QStringLiteral("Server was unable to process request."));
    faultOk.status = 200;
    TestHttpServer::Response notXml;
    notXml.body = "000http://127.0.0.1/";
    TestHttpServer::Response errorPage =
        TestHttpServer::soapResult(QStringLiteral("ShowFAQ"), QStringLiteral("000x"));
    errorPage.status = 404;

    using Response = TestHttpServer::Response;
    const auto faq = [](TestHttpServer& s, const Response& r) {
        s.serveService(QStringLiteral("DepoFAQList"), QStringLiteral("ShowFAQ"), {}, r);
    };
    struct Case {
        const char* name;
        std::function<void(TestHttpServer&)> arrange;
    };
    const Case cases[] = {
        {"fault",
         [&](TestHttpServer& s) {
             faq(s, TestHttpServer::soapFault(QStringLiteral("Server was unable to process request.")));
         }},
        {"fault with status 200", [&](TestHttpServer& s) { faq(s, faultOk); }},
        {"slow answer", [&](TestHttpServer& s) { faq(s, slow); }},
        {"answer not XML", [&](TestHttpServer& s) { faq(s, notXml); }},
        {"result with status 404", [&](TestHttpServer& s) { faq(s, errorPage); }},
        {"no endpoint",
         [&](TestHttpServer& s) {
             s.serveBytes(QStringLiteral("/DepoFAQList.asmx?WSDL"),
                          TestHttpServer::describeService(s.url(QStringLiteral("/DepoFAQList.asmx")),
                                                          QStringLiteral("DepoFAQList"),
                                                          QStringLiteral("ShowFAQ"), {}),
                          "text/xml");
         }},
        {"no description",
         [&](TestHttpServer& s) {
             s.serve(QStringLiteral("/DepoFAQList.asmx"),
                     TestHttpServer::soapResult(QStringLiteral("ShowFAQ"), QStringLiteral("000x")));
         }},
        {"description not XML",
         [&](TestHttpServer& s) { s.serveBytes(QStringLiteral("/DepoFAQList.asmx?WSDL"), "<html>"); }},
        {"operation not described",
         [&](TestHttpServer& s) {
             s.serveService(QStringLiteral("DepoFAQList"), QStringLiteral("ShowNews"), {},
                            TestHttpServer::soapResult(QStringLiteral("ShowFAQ"), QStringLiteral("000x")));
         }},
        {"more inputs than arguments",
         [&](TestHttpServer& s) {
             s.serveService(QStringLiteral("DepoFAQList"), QStringLiteral("ShowFAQ"),
                            {QStringLiteral("kind")},
                            TestHttpServer::soapResult(QStringLiteral("ShowFAQ"), QStringLiteral("000x")));
         }},
    };
    QElapsedTimer clock;
    clock.start();
    for (const Case& c : cases) {
        TestHttpServer s;
        ASSERT_TRUE(s.start());
        writeConfig(s.baseUrl().toUtf8());
        c.arrange(s);
        EXPECT_EQ(ModSoap::GetOnlineFAQURL(), QString()) << c.name;
        EXPECT_FALSE(s.requests().isEmpty()) << c.name;
    }
    EXPECT_LT(clock.elapsed(), 2500) << "the slow answer must be given up after the time-out";

    writeConfig(QStringLiteral("http://127.0.0.1:%1/").arg(TestHttpServer::unusedPort()).toUtf8());
    for (const Wrapper& w : wrappers)
        EXPECT_EQ(w.call(), QString()) << w.name << " unreachable";
}

// The passport goes only where config.txt points: a description that names another host or
// another scheme, or an endpoint that redirects elsewhere, gets no call.
TEST_F(SoapWeb, TheUpdateServiceIsCalledOnlyAtTheSchemeAndHostOfTheBaseAddress) {
    pointAtServer();
    TestHttpServer otherPort;
    ASSERT_TRUE(otherPort.start());
    const QString reply = QStringLiteral("000") + server.url(QStringLiteral("/list.txt"));
    const auto result = TestHttpServer::soapResult(QStringLiteral("SystemManageUpdate"), reply);
    const auto describing = [&](const QString& endpoint) {
        return [&, endpoint] {
            server.serveBytes(
                QStringLiteral("/SoftManageUpdate.asmx?WSDL"),
                TestHttpServer::describeService(endpoint, QStringLiteral("SoftManageUpdate"),
                                                QStringLiteral("SystemManageUpdate"),
                                                {QStringLiteral("version"), QStringLiteral("passport")}),
                "text/xml");
        };
    };
    const QString port = QString::number(server.port());
    const QStringList none;
    const QStringList own{QStringLiteral("/SoftManageUpdate.asmx")};
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool answered;
        QStringList posts; // the calls that reached a server
    };
    const Case cases[] = {
        {"another host",
         describing(QStringLiteral("http://localhost:") + port + QStringLiteral("/SoftManageUpdate.asmx")),
         false, none},
        {"another scheme",
         describing(QStringLiteral("https://127.0.0.1:") + port + QStringLiteral("/SoftManageUpdate.asmx")),
         false, none},
        {"redirected elsewhere",
         [&] {
             serveUpdate(TestHttpServer::redirect(
                 QStringLiteral("http://localhost:") + port + QStringLiteral("/Elsewhere.asmx"), 307));
         },
         false, own},
        // The same host behind another port is the same place.
        {"another port", describing(otherPort.url(QStringLiteral("/SoftManageUpdate.asmx"))), true, own},
    };
    server.serve(QStringLiteral("/Elsewhere.asmx"), result);
    otherPort.serve(QStringLiteral("/SoftManageUpdate.asmx"), result);
    for (const Case& c : cases) {
        for (const bool async : {false, true}) {
            serveUpdate(result);
            c.arrange();
            server.clearLog();
            otherPort.clearLog();
            QString answer;
            if (async) {
                QObject owner;
                auto* call = ModSoap::QuerySystemUpdateAsync(QStringLiteral("3.0001.0007"),
                                                             QStringLiteral("通行证"), &owner);
                QSignalSpy finished(call, &ModSoap::AsyncServiceCall::finished);
                EXPECT_TRUE(finished.wait(3000)) << c.name;
                answer = call->reply();
            } else {
                answer = ModSoap::QuerySystemUpdate(QStringLiteral("3.0001.0007"), QStringLiteral("通行证"));
            }
            EXPECT_EQ(answer, c.answered ? reply : QString()) << c.name << " async " << async;
            QStringList posts;
            for (const auto& r : server.requests() + otherPort.requests())
                if (r.method == "POST") posts << r.target;
            EXPECT_EQ(posts, c.posts) << c.name << " async " << async;
        }
    }
}

TEST_F(SoapWeb, CreateSoapClientReportsAnUnreadableDescription) {
    EXPECT_THROW(ModSoap::CreateSoapClient(server.url(QStringLiteral("/none.asmx?WSDL"))),
                 std::runtime_error);
    EXPECT_THROW(ModSoap::CreateSoapClient(QStringLiteral("DepoFAQList.asmx?WSDL")), std::runtime_error);
    serveUpdate(TestHttpServer::soapResult(QStringLiteral("SystemManageUpdate"), QStringLiteral("000")));
    const auto client = ModSoap::CreateSoapClient(server.url(QStringLiteral("/SoftManageUpdate.asmx?WSDL")));
    EXPECT_EQ(client->endpoint(), server.url(QStringLiteral("/SoftManageUpdate.asmx")));
    EXPECT_EQ(client->targetNamespace(), QStringLiteral("http://tempuri.org/"));
    ASSERT_EQ(client->operations().size(), 1);
    EXPECT_EQ(client->operations()[0].inputs,
              (QStringList{QStringLiteral("version"), QStringLiteral("passport")}));
}

TEST(SoapDescription, AHostileDescriptionIsReadInWorkThatGrowsWithItsSize) {
    const QString endpoint = QStringLiteral("http://127.0.0.1/S.asmx");
    qint64 steps[2] = {};
    for (int i = 0; i < 2; ++i) {
        const int operations = 4000 << i;
        SoapClient client;
        ASSERT_TRUE(client.loadDescription(HostileTexts::ServiceDescription(operations, endpoint)))
            << client.lastError().toStdString();
        EXPECT_EQ(client.operations().size(), operations);
        EXPECT_EQ(client.endpoint(), endpoint);
        steps[i] = client.descriptionSteps();
    }
    // Doubling the elements at most doubles the work (searching each name anew would quadruple it).
    EXPECT_LE(steps[1], 2 * steps[0] + 64) << steps[0] << " -> " << steps[1];
}

TEST(SoapDescription, ReadingADescriptionEndsAtTheCallsDeadline) {
    const QByteArray description =
        HostileTexts::ServiceDescription(32000, QStringLiteral("http://127.0.0.1/S.asmx"));
    SoapClient client;
    EXPECT_FALSE(client.loadDescription(description, QDeadlineTimer(0)));
    EXPECT_TRUE(client.lastError().contains(QStringLiteral("time-out"))) << client.lastError().toStdString();
    EXPECT_TRUE(client.operations().isEmpty());
    EXPECT_TRUE(client.endpoint().isEmpty());
    // Without a deadline it is read whole.
    EXPECT_TRUE(client.loadDescription(description));
    EXPECT_EQ(client.operations().size(), 32000);
}

TEST_F(SoapWeb, OpenUrlHandsTheAddressOverUnchanged) {
    const QString address = QStringLiteral("http://127.0.0.1:8080/faq page.aspx?a=1&b=two words&c=帮助");
    ModSoap::OpenURL(address);
    ASSERT_EQ(seams->launcher->urls.size(), 1);
    const QUrl& url = seams->launcher->urls[0];
    EXPECT_EQ(url.toString(), address);
    EXPECT_EQ(url.query(QUrl::FullyDecoded), QStringLiteral("a=1&b=two words&c=帮助"));
    EXPECT_TRUE(seams->launcher->started.isEmpty()) << "no program, no shell";

    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "calc.exe",
                            "cmd /c start http://x/", "ftp://127.0.0.1/"})
        EXPECT_THROW(ModSoap::OpenURL(QLatin1String(bad)), std::runtime_error) << bad;
    EXPECT_EQ(seams->launcher->urls.size(), 1);

    seams->launcher->succeed = false;
    EXPECT_THROW(ModSoap::OpenURL(QStringLiteral("https://127.0.0.1/")), std::runtime_error);
}

} // namespace
