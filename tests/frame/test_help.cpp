#include "WebServerFixture.h"

#include "core/ModCommon.h"
#include "frame/HelpActions.h"
#include "frame/frmLoading.h"
#include "web/ModInetWeb.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <functional>

namespace {

class Help : public WebServerFixture {
protected:
    void TearDown() override {
        ModCommon::UnloadFormByName(QStringLiteral("frmLoading"), QString());
        WebServerFixture::TearDown();
    }
    void write(const QString& relative, const QByteArray& bytes) { writeFile(relative, bytes); }
    QString helpFile() const { return file(QStringLiteral("MainHelp.chm")); }
    QStringList programFolderFiles() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(Help, AnExistingHelpFileOpensInTheDefaultProgram) {
    write(QStringLiteral("MainHelp.chm"), "chm");
    HelpActions::OpenHelp();
    EXPECT_EQ(seams->launcher->documents, QStringList{helpFile()});
    EXPECT_TRUE(seams->messages->shown.isEmpty());

    seams->launcher->succeed = false;
    HelpActions::OpenHelp();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("打开帮助失败！")});
}

TEST_F(Help, DecliningTheDownloadChangesNothing) {
    write(QStringLiteral("DB/Config/HelpURL.txt"), server.baseUrl().toUtf8());
    const QStringList before = programFolderFiles();
    seams->messages->answers = {Seams::AnswerNo};
    HelpActions::OpenHelp();
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(seams->messages->shown[0].text, QStringLiteral("没有找到帮助文件，是否从服务器下载？"));
    EXPECT_EQ(seams->messages->shown[0].title, QStringLiteral("提示信息"));
    EXPECT_EQ(seams->messages->shown[0].buttons(), int(Seams::YesNo));
    EXPECT_EQ(programFolderFiles(), before);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(frmLoading::instance(), nullptr);
    EXPECT_TRUE(seams->launcher->documents.isEmpty());
}

TEST_F(Help, DownloadKeepsOnlyACompleteSuccessfulHelpFile) {
    QByteArray chm("ITSF");
    for (int i = 0; i < 50000; ++i)
        chm += char(i % 256);
    using Response = TestHttpServer::Response;
    Response good;
    good.body = chm;
    good.contentType = "application/octet-stream";
    Response cut = good;
    cut.cutAfter = 1000;

    // A server that never stops sending, and one that announces more than a help file may hold.
    Response endless = good;
    endless.body = QByteArray(1 << 20, 'x');
    endless.endless = true;
    Response huge = good;
    huge.announceLength = false;
    huge.headers = {{"Content-Length", QByteArray::number(HelpActions::MaxHelpFileBytes + 1)}};

    Response missing;
    missing.status = 404;
    missing.contentType = "text/html";
    missing.body = "<html><body>404 Not Found</body></html>";

    struct Case {
        const char* name;
        std::function<QString()> helpUrl; // the setting's first line; empty: no setting file
        Response answer;
        bool reachesServer;
        bool ok;
    };
    const auto base = [this] { return server.baseUrl(); }; // written with its final "/"
    const auto refused = [] {
        return QStringLiteral("http://127.0.0.1:%1").arg(TestHttpServer::unusedPort());
    };
    const Case cases[] = {
        {"success", base, good, true, true},
        {"HTTP 404", base, missing, true, false},
        {"cut short", base, cut, true, false},
        {"endless body", base, endless, true, false},
        {"announced beyond the cap", base, huge, true, false},
        {"refused", refused, good, false, false},
        {"no setting", [] { return QString(); }, good, false, false},
    };
    for (const Case& c : cases) {
        QFile::remove(helpFile());
        seams->messages->shown.clear();
        server.clearLog();
        const QString setting = c.helpUrl();
        if (setting.isEmpty()) {
            QFile::remove(file(QStringLiteral("DB/Config/HelpURL.txt")));
        } else {
            write(QStringLiteral("DB/Config/HelpURL.txt"), setting.toUtf8() + "\r\n");
        }
        QString noticeDuringDownload;
        server.serve(QStringLiteral("/Help/MainHelp.chm"), [&](const TestHttpServer::Request&) {
            if (frmLoading* notice = frmLoading::instance(); notice && notice->isVisible())
                noticeDuringDownload = notice->Label1->text();
            return c.answer;
        });

        // Without the cap only the transfer's deadline would end the endless body.
        ModInet::SetTransferDeadline(20000);
        HelpActions::OpenHelp();
        ModInet::SetTransferDeadline(ModInet::DefaultTransferDeadline);
        EXPECT_LE(server.bodyBytesSent(QStringLiteral("/Help/MainHelp.chm")),
                  HelpActions::MaxHelpFileBytes + (16 << 20))
            << c.name << ": the transfer ends at the cap";

        EXPECT_EQ(shownTexts(),
                  (QStringList{QStringLiteral("没有找到帮助文件，是否从服务器下载？"),
                               c.ok ? QStringLiteral("下载完成！") : QStringLiteral("下载失败!")}))
            << c.name;
        EXPECT_EQ(seams->messages->shown.last().buttons(), int(Seams::OkOnly)) << c.name;
        EXPECT_EQ(QFile::exists(helpFile()), c.ok) << c.name;
        if (c.ok) {
            QFile f(helpFile());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), chm);
        }
        EXPECT_EQ(programFolderFiles().filter(QStringLiteral("MainHelp"), Qt::CaseInsensitive),
                  c.ok ? QStringList{QStringLiteral("MainHelp.chm")} : QStringList())
            << c.name << ": no staging copy stays behind";
        if (c.reachesServer) {
            ASSERT_EQ(server.requests().size(), 1) << c.name;
            EXPECT_EQ(server.requests()[0].target, QStringLiteral("/Help/MainHelp.chm")) << c.name;
            EXPECT_EQ(noticeDuringDownload, QStringLiteral("正在从服务器下载帮助文件，请稍候..........."))
                << c.name;
        } else {
            EXPECT_TRUE(server.requests().isEmpty()) << c.name;
        }
        EXPECT_EQ(frmLoading::instance(), nullptr) << c.name << ": the notice is closed";
        EXPECT_TRUE(seams->launcher->documents.isEmpty())
            << c.name << ": the help is not opened after a download";
    }
}

TEST_F(Help, OnlineHelpOpensOnlyAWebAddressFromTheReply) {
    write(QStringLiteral("DB/Config/config.txt"), server.baseUrl().toUtf8() + "\r\n");
    const QString noServer = QStringLiteral("无法访问服务器，请检查网络。");
    const QString internal = QStringLiteral("程序发生内部错误！");
    TestHttpServer::Response missing;
    missing.status = 404;
    struct Case {
        const char* name;
        QString reply;  // empty: the service is not there
        QString opened; // empty: nothing opened
        QString shown;  // the box instead
    };
    const Case cases[] = {
        {"page", QStringLiteral("000http://127.0.0.1:8080/faq.aspx?a=1&b=2"),
         QStringLiteral("http://127.0.0.1:8080/faq.aspx?a=1&b=2"), QString()},
        {"other status", QStringLiteral("001https://127.0.0.1/faq"), QStringLiteral("https://127.0.0.1/faq"),
         QString()},
        {"no service", QString(), QString(), noServer},
        // A reply too short to carry an address is a failed command, not a missing server.
        {"status only", QStringLiteral("000"), QString(), internal},
        {"two characters", QStringLiteral("00"), QString(), internal},
        {"one character", QStringLiteral("0"), QString(), internal},
        {"not a web address", QStringLiteral("000file:///etc/passwd"), QString(), internal},
        {"a command", QStringLiteral("000calc.exe"), QString(), internal},
    };
    for (const Case& c : cases) {
        seams->messages->shown.clear();
        seams->launcher->urls.clear();
        if (!c.reply.isEmpty())
            server.serveService(QStringLiteral("DepoFAQList"), QStringLiteral("ShowFAQ"), {},
                                TestHttpServer::soapResult(QStringLiteral("ShowFAQ"), c.reply));
        else
            server.serve(QStringLiteral("/DepoFAQList.asmx?WSDL"), missing);

        HelpActions::OpenOnlineHelp();

        if (!c.opened.isEmpty()) {
            ASSERT_EQ(seams->launcher->urls.size(), 1) << c.name;
            EXPECT_EQ(seams->launcher->urls[0].toString(), c.opened) << c.name;
            EXPECT_TRUE(seams->messages->shown.isEmpty()) << c.name;
        } else {
            EXPECT_TRUE(seams->launcher->urls.isEmpty()) << c.name;
            ASSERT_EQ(seams->messages->shown.size(), 1) << c.name;
            EXPECT_EQ(seams->messages->shown[0].text, c.shown) << c.name;
            if (c.shown == noServer) {
                EXPECT_EQ(seams->messages->shown[0].style, 0) << c.name;
                EXPECT_EQ(seams->messages->shown[0].title, ModCommon::AppTitle()) << c.name;
            }
        }
    }

    // A browser that cannot be started is a failure of the command.
    seams->messages->shown.clear();
    seams->launcher->succeed = false;
    server.serveService(
        QStringLiteral("DepoFAQList"), QStringLiteral("ShowFAQ"), {},
        TestHttpServer::soapResult(QStringLiteral("ShowFAQ"), QStringLiteral("000http://127.0.0.1/")));
    HelpActions::OpenOnlineHelp();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("程序发生内部错误！")});
}

} // namespace
