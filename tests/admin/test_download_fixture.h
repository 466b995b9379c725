#pragma once

// The online update window against the test web server: the update service, the file list and
// a release signed with a key of the test's own, each of which a test can spoil.

#include "TestHttpServer.h"
#include "admin/OnlineUpdate.h"
#include "admin/UpdateWindows.h"
#include "admin/frmDownload.h"
#include "core/ReleaseManifest.h"
#include "frame/test_main_fixture.h"
#include "web/ModInetWeb.h"

#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryFile>

class DownloadFixture : public MainWindowFixture {
protected:
    static constexpr const char* Version = "3.0001.0008";

    void SetUp() override {
        MainWindowFixture::SetUp();
        // The staging folder lives below the user's cache folder: here, the test's own.
        qputenv("XDG_CACHE_HOME", file(QStringLiteral("cache")).toLocal8Bit());
        ASSERT_TRUE(server.start());
        ModInet::SetRequestTimeout(400);
        writeFile(QStringLiteral("DB/Config/config.txt"), server.baseUrl().toUtf8() + "\r\n");
        ASSERT_TRUE(ReleaseManifest::MakeKeyPair(&publicKey, &secretKey));
        writeFile(QStringLiteral("DB/Config/UpdateKey.txt"), publicKey.toBase64() + "\r\n");
        openMain();
        RegisterUpdateWindows();
        // (What the main window said about its pictures, which this folder does not ship.)
        seams->messages->shown.clear();
    }
    void TearDown() override {
        if (window) window->close();
        settle();
        ModInet::SetRequestTimeout(ModInet::DefaultRequestTimeout);
        ModInet::SetTransferDeadline(ModInet::DefaultTransferDeadline);
        qunsetenv("XDG_CACHE_HOME");
        MainWindowFixture::TearDown();
    }

    // The service answers with this reply (a fault when `reply` is null).
    void serviceReplies(const QString& reply) {
        server.serveService(QStringLiteral("SoftManageUpdate"), QStringLiteral("SystemManageUpdate"),
                            {QStringLiteral("version"), QStringLiteral("passport")},
                            reply.isNull()
                                ? TestHttpServer::soapFault(QStringLiteral("busy"))
                                : TestHttpServer::soapResult(QStringLiteral("SystemManageUpdate"), reply));
    }
    // The service points at /list.txt, which holds the text.
    void listIs(const QByteArray& text) {
        serviceReplies(QStringLiteral("000") + server.url(QStringLiteral("/list.txt")));
        server.serveBytes(QStringLiteral("/list.txt"), text, "text/plain; charset=utf-8");
    }
    QString releaseBase() const { return server.url(QStringLiteral("/rel/")); }
    static QString releasePath(const QString& name) {
        return QStringLiteral("/rel/") + QLatin1String(Version) + QLatin1Char('/') + name;
    }

    // Publishes the files with their signed manifest and points the list at them; `listTail`
    // follows the last name.
    struct File {
        QString name;
        QByteArray bytes;
    };
    void publish(const QList<File>& files, const QByteArray& listTail = QByteArray()) {
        ReleaseManifest manifest;
        manifest.version = QLatin1String(Version);
        QByteArray list = releaseBase().toUtf8() + "\r\n" + Version;
        for (const File& f : files) {
            QTemporaryFile temp;
            EXPECT_TRUE(temp.open());
            temp.write(f.bytes);
            temp.flush();
            manifest.files << ReleaseManifest::Entry{
                f.name, ReleaseManifest::Blake2b(),
                ReleaseManifest::FileDigest(temp.fileName(), ReleaseManifest::Blake2b()), f.bytes.size()};
            server.serveBytes(releasePath(f.name), f.bytes);
            list += "\r\n" + f.name.toUtf8();
        }
        publishManifest(manifest.compose());
        listIs(list + listTail);
    }
    void publishManifest(const QByteArray& text, const QByteArray& key = QByteArray()) {
        manifestText = text;
        server.serveBytes(releasePath(ReleaseManifest::ManifestName()), text);
        server.serveBytes(releasePath(ReleaseManifest::SignatureName()),
                          ReleaseManifest::Sign(text, key.isEmpty() ? secretKey : key).toBase64() + "\n");
    }

    // Opens the window from its menu item and activates it, which starts the run.
    frmDownload* start() {
        main->Menu_SystemUpdate->trigger();
        window = frmDownload::instance();
        EXPECT_TRUE(window);
        if (!window) return nullptr;
        QApplication::setActiveWindow(window);
        return window;
    }
    // Waits until the window has gone.
    bool ended(int ms = 5000) {
        return QTest::qWaitFor([&] { return window.isNull(); }, ms);
    }
    // Starts a run and waits for its end.
    bool runToEnd() {
        start();
        return ended();
    }

    // Files left anywhere below the staging folders' parent.
    QStringList stagedFiles() const {
        QStringList found;
        QDirIterator staged(file(QStringLiteral("cache")), QDir::Files | QDir::Hidden,
                            QDirIterator::Subdirectories);
        while (staged.hasNext())
            found << staged.next();
        return found;
    }

    QStringList requested() const {
        QStringList targets;
        for (const auto& r : server.requests())
            targets << r.target;
        return targets;
    }
    int requestsFor(const QString& target) const { return int(requested().count(target)); }
    // The files of Update\ and below, names relative to it.
    QStringList updateFolder() const {
        QStringList names;
        const QString root = file(QStringLiteral("Update"));
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            names << QDir(root).relativeFilePath(it.next());
        names.sort();
        return names;
    }
    QByteArray read(const QString& relative) const {
        QFile f(file(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    bool markerExists() const {
        return QFileInfo::exists(file(QStringLiteral("Update/download/update.txt")));
    }
    const TestSeams::ShownBox* box(const QString& text) const {
        for (const auto& b : seams->messages->shown)
            if (b.text == text) return &b;
        return nullptr;
    }
    static QColor colour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

    TestHttpServer server;
    QByteArray publicKey;
    QByteArray secretKey;
    QByteArray manifestText;
    QPointer<frmDownload> window;
};
