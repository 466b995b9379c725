#include "admin/OnlineUpdate.h"
#include "core/ReleaseManifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using OnlineUpdate::ServiceReply;

TEST(UpdateRules, TheServiceReplyIsReadByItsStatus) {
    struct Case {
        QString reply;
        ServiceReply::Kind kind;
        QString payload;
    };
    const Case cases[] = {
        {QStringLiteral("000http://127.0.0.1/list.txt"), ServiceReply::ListAddress,
         QStringLiteral("http://127.0.0.1/list.txt")},
        {QStringLiteral("001http://x/l.txt"), ServiceReply::ListAddress, QStringLiteral("http://x/l.txt")},
        {QStringLiteral("-01服务暂停"), ServiceReply::Refused, QStringLiteral("服务暂停")},
        {QStringLiteral("-1 x"), ServiceReply::Refused, QStringLiteral("x")},
        {QStringLiteral(" 00"), ServiceReply::ListAddress, QString()},
        {QStringLiteral("000"), ServiceReply::ListAddress, QString()},
        // Not a number: also an address standing where the status belongs, and the failed call.
        {QStringLiteral("http://x/list.txt"), ServiceReply::NotANumber, QString()},
        {QStringLiteral("abc"), ServiceReply::NotANumber, QString()},
        {QStringLiteral("0x1list"), ServiceReply::NotANumber, QString()},
        {QString(), ServiceReply::NotANumber, QString()},
    };
    for (const Case& c : cases) {
        const ServiceReply r = OnlineUpdate::ReadServiceReply(c.reply);
        EXPECT_EQ(r.kind, c.kind) << c.reply.toStdString();
        EXPECT_EQ(r.payload, c.payload) << c.reply.toStdString();
    }
}

TEST(UpdateRules, TheFileListSplitsAtCrLfOnlyAndKeepsItsLinesAsTheyStand) {
    EXPECT_EQ(OnlineUpdate::SplitFileList(QStringLiteral("b\r\nv\r\n a.dll \r\n")),
              (QStringList{QStringLiteral("b"), QStringLiteral("v"), QStringLiteral(" a.dll "), QString()}));
    EXPECT_EQ(OnlineUpdate::SplitFileList(QStringLiteral("b\nv\na.dll")).size(), 1);

    // A list ending in CR LF has a blank last line: skipped, but it counts in the progress.
    EXPECT_DOUBLE_EQ(OnlineUpdate::ProgressStep(4), 50.0);
    EXPECT_NEAR(OnlineUpdate::ProgressStep(5), 33.3, 0.04);
    EXPECT_DOUBLE_EQ(OnlineUpdate::ProgressStep(2), 0.0);
    EXPECT_TRUE(OnlineUpdate::IsBlankLine(QStringLiteral("  ")));
    EXPECT_FALSE(OnlineUpdate::IsBlankLine(QStringLiteral(" a")));

    EXPECT_EQ(OnlineUpdate::FileAddress(QStringLiteral("http://h/rel/"), QStringLiteral("3.0001.0008"),
                                        QStringLiteral("a.dll")),
              QStringLiteral("http://h/rel/3.0001.0008/a.dll"));
    EXPECT_EQ(
        OnlineUpdate::FileAddress(QStringLiteral("https://h/rel"), QStringLiteral("3"), QStringLiteral("b")),
        QStringLiteral("https://h/rel/3/b"));
}

TEST(UpdateRules, OnlyPlainFileNamesPass) {
    const QString good[] = {QStringLiteral("ManagerSysLoad.exe"), QStringLiteral("管理端.dll"),
                            QStringLiteral(" spaced name.txt"), QStringLiteral(".hidden"),
                            QStringLiteral("v1.2:3.txt")};
    for (const QString& name : good)
        EXPECT_TRUE(ReleaseManifest::IsPlainFileName(name)) << name.toStdString();
    const QString bad[] = {QStringLiteral("../evil.dll"),
                           QStringLiteral("sub/x.dll"),
                           QStringLiteral("sub\\x.dll"),
                           QStringLiteral("C:evil.dll"),
                           QStringLiteral("c:\\evil.dll"),
                           QStringLiteral("a:b"),
                           QStringLiteral("/etc/evil"),
                           QStringLiteral("\\\\host\\share"),
                           QStringLiteral(".."),
                           QStringLiteral("."),
                           QStringLiteral("a..b"),
                           QStringLiteral("tab\there"),
                           QString(),
                           QStringLiteral("  ")};
    for (const QString& name : bad)
        EXPECT_FALSE(ReleaseManifest::IsPlainFileName(name)) << name.toStdString();

    // In a list, blank lines are skipped and the first bad name is found wherever it stands.
    EXPECT_EQ(OnlineUpdate::FirstUnsafeName({QStringLiteral("http://h/"), QStringLiteral("1"),
                                             QStringLiteral("a.dll"), QString(), QStringLiteral("x/../y")}),
              4);
    // Lines 0 and 1 are an address and a version, not names.
    EXPECT_EQ(OnlineUpdate::FirstUnsafeName({QStringLiteral("http://h/a/b"), QStringLiteral("1/2")}), -1);
}

// The names are the signed spelling, letter for letter: an installer that looks its files up by
// name would miss "A.DLL" for "a.dll", and a KELVIN SIGN lower-cases to the "k" it is not.
TEST(UpdateRules, TheListNamesTheSignedFilesNoMoreAndNoFewerAndSpellsThemExactly) {
    ReleaseManifest manifest;
    manifest.version = QStringLiteral("3");
    for (const char* name : {"a.dll", "kit.dll", "ManagerSysLoad.exe"})
        manifest.files << ReleaseManifest::Entry{QLatin1String(name), ReleaseManifest::Blake2b(), {}, 0};
    const QStringList head{QStringLiteral("http://h/"), QStringLiteral("3")};
    const QString a = QStringLiteral("a.dll");
    const QString kit = QStringLiteral("kit.dll");
    const QString installer = QStringLiteral("ManagerSysLoad.exe");
    struct Case {
        QStringList names;
        bool matches;
    };
    const Case cases[] = {
        {{a, kit, installer}, true},
        {{installer, QString(), kit, a, QStringLiteral("  ")}, true},
        {{installer, QString(), kit, QStringLiteral("A.DLL"), QStringLiteral("  ")}, false},
        {{a, kit, QStringLiteral("managersysload.exe")}, false},
        {{a, QStringLiteral("\u212Ait.dll"), installer}, false},
        {{a, QStringLiteral("KIT.dll"), installer}, false},
        {{a, installer}, false},
        {{}, false},
        {{a, kit, installer, QStringLiteral("b.dll")}, false},
        {{a, kit, installer, a}, false},
        {{a, a, kit}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnlineUpdate::ListMatchesManifest(head + c.names, manifest), c.matches)
            << c.names.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(OnlineUpdate::ListMatchesManifest(head, ReleaseManifest{QStringLiteral("3"), {}}));
    // The manifest's own look-up is as exact.
    EXPECT_NE(manifest.find(kit), nullptr);
    EXPECT_EQ(manifest.find(QStringLiteral("\u212Ait.dll")), nullptr);
    EXPECT_EQ(manifest.find(QStringLiteral("A.DLL")), nullptr);
}

TEST(UpdateRules, TransferStatesAndRetryQuestions) {
    const QStringList texts = {QStringLiteral("无状态可报告。"),
                               QStringLiteral("正在查询所指定的服务器的 IP 地址。"),
                               QStringLiteral("已成功地找到所指定的服务器的 IP 地址。"),
                               QStringLiteral("正在与服务器连接。"),
                               QStringLiteral("已与服务器连接成功。"),
                               QStringLiteral("正在向服务器发送请求。"),
                               QStringLiteral("发送请求已成功。"),
                               QStringLiteral("正在接收服务器的响应。"),
                               QStringLiteral("已成功地接收到服务器的响应。"),
                               QStringLiteral("正在解除与服务器的连接。"),
                               QStringLiteral("已成功地与服务器解除了连接。"),
                               QStringLiteral("与服务器通讯时出现了错误。"),
                               QString()};
    for (int state = 0; state <= 12; ++state)
        EXPECT_EQ(OnlineUpdate::TransferStateText(state), texts.at(state)) << state;
    EXPECT_EQ(OnlineUpdate::TransferStateText(13), QStringLiteral("状态不明。"));
    EXPECT_EQ(OnlineUpdate::TransferStateText(-1), QStringLiteral("状态不明。"));

    EXPECT_EQ(OnlineUpdate::RetryQuestion(OnlineUpdate::Failure::ListNotFetched, true),
              QStringLiteral("无法获取升级文件列表，是否重试？  错误代码：103"));
    EXPECT_EQ(OnlineUpdate::RetryQuestion(OnlineUpdate::Failure::FileNotVerified, false),
              QStringLiteral("升级文件下载失败或未通过校验，是否重试？错误代码：205"));
}

class Manifest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(ReleaseManifest::MakeKeyPair(&publicKey, &secretKey));
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QTemporaryDir folder;
    QByteArray publicKey;
    QByteArray secretKey;
};

TEST_F(Manifest, ComposedTextReadsBackAndTheDigestsMatchTheirFiles) {
    const QString a = write(QStringLiteral("a.dll"), "alpha");
    const QString b = write(QStringLiteral("管理端.exe"), QByteArray(3 << 20, 'b')); // read in several pieces
    ReleaseManifest m;
    m.version = QStringLiteral("3.0001.0008");
    m.files << ReleaseManifest::Entry{QStringLiteral("a.dll"), ReleaseManifest::Blake2b(),
                                      ReleaseManifest::FileDigest(a, ReleaseManifest::Blake2b()), 5};
    m.files << ReleaseManifest::Entry{QStringLiteral("管理端.exe"), ReleaseManifest::Sha256(),
                                      ReleaseManifest::FileDigest(b, ReleaseManifest::Sha256()), 3 << 20};
    // The SHA-256 of "alpha" as any tool computes it.
    EXPECT_EQ(ReleaseManifest::FileDigest(a, ReleaseManifest::Sha256()).toHex(),
              "8ed3f6ad685b959ead7022518e1af76cd816f8e8ec7ccdda1ed4018e8f2223f8");

    const QByteArray text = m.compose();
    EXPECT_TRUE(text.startsWith("zov-release-manifest 2\nversion 3.0001.0008\nblake2b-256 "))
        << text.constData();
    EXPECT_TRUE(text.contains(" 5 a.dll\n")) << text.constData();
    const auto back = ReleaseManifest::parse(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->version, m.version);
    ASSERT_EQ(back->files.size(), 2);
    EXPECT_EQ(back->files[1].name, QStringLiteral("管理端.exe"));
    EXPECT_EQ(back->files[0].size, 5);
    EXPECT_EQ(back->files[1].size, 3 << 20);
    EXPECT_TRUE(ReleaseManifest::FileMatches(a, *back->find(QStringLiteral("a.dll"))));
    EXPECT_EQ(back->find(QStringLiteral("A.DLL")), nullptr);
    EXPECT_TRUE(ReleaseManifest::FileMatches(b, *back->find(QStringLiteral("管理端.exe"))));
    EXPECT_FALSE(ReleaseManifest::FileMatches(b, *back->find(QStringLiteral("a.dll"))));
    EXPECT_FALSE(ReleaseManifest::FileMatches(folder.filePath(QStringLiteral("missing")), back->files[0]));
    EXPECT_EQ(back->find(QStringLiteral("other.dll")), nullptr);
    // The digest taken piece by piece is the file's.
    ReleaseManifest::Digest pieces(ReleaseManifest::Blake2b());
    pieces.add("al");
    pieces.add("pha");
    EXPECT_TRUE(ReleaseManifest::DigestMatches(pieces.result(), back->files[0]));
    EXPECT_TRUE(ReleaseManifest::Digest(QStringLiteral("md5")).result().isEmpty());
    // A file of another size does not match, whatever its digest.
    ReleaseManifest::Entry longer = back->files[0];
    longer.size = 6;
    EXPECT_FALSE(ReleaseManifest::FileMatches(a, longer));

    QByteArray crlf = text;
    crlf.replace("\n", "\r\n");
    EXPECT_TRUE(ReleaseManifest::parse(crlf).has_value());
}

// Only a regular file is read: a FIFO would keep the open waiting for a writer, a link lead
// anywhere. Each is refused at once.
TEST_F(Manifest, OnlyRegularFilesAreReadAndTheRestIsRefusedWithoutWaiting) {
    const QString a = write(QStringLiteral("a.dll"), "alpha");
    const ReleaseManifest::Entry entry{QStringLiteral("a.dll"), ReleaseManifest::Blake2b(),
                                       ReleaseManifest::FileDigest(a, ReleaseManifest::Blake2b()), 5};
    ASSERT_EQ(entry.digest.size(), 32);
    const QString pipe = folder.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = folder.filePath(QStringLiteral("link.dll"));
    ASSERT_TRUE(QFile::link(a, link));
    const QString sub = folder.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(sub));
    for (const QString& path : {pipe, link, sub, folder.filePath(QStringLiteral("missing"))}) {
        SCOPED_TRACE(path.toStdString());
        QFile file;
        EXPECT_FALSE(ReleaseManifest::OpenRegularFile(path, file));
        EXPECT_FALSE(file.isOpen());
        EXPECT_TRUE(ReleaseManifest::FileDigest(path, ReleaseManifest::Blake2b()).isEmpty());
        EXPECT_FALSE(ReleaseManifest::FileMatches(path, entry));
    }
    QFile regular;
    ASSERT_TRUE(ReleaseManifest::OpenRegularFile(a, regular));
    EXPECT_EQ(regular.readAll(), "alpha");
    EXPECT_TRUE(ReleaseManifest::FileMatches(a, entry));
}

TEST_F(Manifest, MalformedManifestsAreRefused) {
    const QByteArray digest(64, 'a');
    const QByteArray head = "zov-release-manifest 2\nversion 3\n";
    const QByteArray cases[] = {
        "", "version 3\n", "zov-release-manifest 3\nversion 3\n", "zov-release-manifest 2\nversion \n",
        // The first form carried no sizes, so nothing could bound a download.
        "zov-release-manifest 1\nversion 3\nblake2b-256 " + digest + " a.dll",
        head + "blake2b-256 " + digest + " 5",                          // no name
        head + "blake2b-256 " + digest + " a.dll",                      // no size
        head + "blake2b-256 " + digest + " -5 a.dll",                   // not a size
        head + "blake2b-256 " + digest + " 5k a.dll",                   // not a size
        head + "blake2b-256 " + digest + " 99999999999999999999 a.dll", // beyond any file
        head + "md5 " + digest + " 5 a.dll",                            // unknown digest
        head + "blake2b-256 " + digest.left(62) + " 5 a.dll",           // short digest
        head + "blake2b-256 " + QByteArray(64, 'g') + " 5 a.dll",       // not hex
        head + "blake2b-256 " + digest + " 5 ../a.dll",                 // not a plain name
        head + "blake2b-256 " + digest + " 5 release-manifest.sig",     // the signature is no release file
        head + "blake2b-256 " + digest + " 5 a.dll\nsha256 " + digest + " 5 A.DLL", // twice
    };
    for (const QByteArray& text : cases)
        EXPECT_FALSE(ReleaseManifest::parse(text).has_value()) << text.toStdString();
    const auto one = ReleaseManifest::parse(head + "blake2b-256 " + digest + " 0 a b.dll\n");
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->files[0].name, QStringLiteral("a b.dll"));
    EXPECT_EQ(one->files[0].size, 0);
}

TEST_F(Manifest, OnlyTheRightKeyVerifiesTheUntouchedText) {
    const QByteArray text = "zov-release-manifest 1\nversion 3\n";
    const QByteArray signature = ReleaseManifest::Sign(text, secretKey);
    ASSERT_EQ(signature.size(), ReleaseManifest::SignatureBytes);
    EXPECT_TRUE(ReleaseManifest::Verify(text, signature, publicKey));

    QByteArray otherPublic;
    QByteArray otherSecret;
    ASSERT_TRUE(ReleaseManifest::MakeKeyPair(&otherPublic, &otherSecret));
    EXPECT_FALSE(ReleaseManifest::Verify(text, signature, otherPublic));
    EXPECT_FALSE(ReleaseManifest::Verify("zov-release-manifest 1\nversion 4\n", signature, publicKey));
    QByteArray flipped = signature;
    flipped[10] = char(flipped[10] ^ 1);
    EXPECT_FALSE(ReleaseManifest::Verify(text, flipped, publicKey));
    EXPECT_FALSE(ReleaseManifest::Verify(text, QByteArray(), publicKey));
    EXPECT_FALSE(ReleaseManifest::Verify(text, signature, QByteArray()));

    // A secret key is known by its seed giving its public half; a signature or random bytes are not one.
    EXPECT_TRUE(ReleaseManifest::IsSecretKey(secretKey));
    EXPECT_FALSE(ReleaseManifest::IsSecretKey(signature));
    EXPECT_FALSE(ReleaseManifest::IsSecretKey(publicKey));
    QByteArray otherHalf = secretKey;
    otherHalf.replace(32, 32, otherPublic);
    EXPECT_FALSE(ReleaseManifest::IsSecretKey(otherHalf));

    // Keys and signatures travel as base64 lines.
    EXPECT_EQ(ReleaseManifest::DecodeLine(publicKey.toBase64() + "\r\n", 32), publicKey);
    EXPECT_TRUE(ReleaseManifest::DecodeLine(publicKey.toBase64().left(20), 32).isEmpty());
    EXPECT_TRUE(ReleaseManifest::DecodeLine("not base64 at all!", 32).isEmpty());
}

// The release tool, run as an agency runs it.
class ReleaseTool : public ::testing::Test {
protected:
    int run(const QStringList& arguments, QByteArray* output = nullptr) {
        QProcess tool;
        tool.start(QStringLiteral(ZOV_RELEASE_TOOL), arguments);
        EXPECT_TRUE(tool.waitForFinished(20000));
        if (output) *output = tool.readAllStandardOutput() + tool.readAllStandardError();
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }
    QString path(const QString& name) const { return work.filePath(name); }
    // A new key pair and an empty release folder, as an agency begins.
    void begin() {
        ASSERT_EQ(run({QStringLiteral("keygen"), secret, key}), 0);
        ASSERT_TRUE(QDir().mkpath(release));
    }
    void put(const QString& name, const QByteArray& bytes) const {
        QFile f(release + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir work;
    const QString secret = path(QStringLiteral("release.key"));
    const QString key = path(QStringLiteral("UpdateKey.txt"));
    const QString release = path(QStringLiteral("rel"));
    const QStringList sign{QStringLiteral("sign"), secret, release, QStringLiteral("3.0001.0008")};
    const QStringList verify{QStringLiteral("verify"), key, release};
};

TEST_F(ReleaseTool, SignsAFolderThatTheConsoleVerifiesAndRefusesAChangedOne) {
    ASSERT_TRUE(QDir().mkpath(release));
    QFile a(release + QStringLiteral("/a.dll"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("alpha");
    a.close();
    QFile installer(release + QStringLiteral("/ManagerSysLoad.exe"));
    ASSERT_TRUE(installer.open(QIODevice::WriteOnly));
    installer.write("installer");
    installer.close();

    ASSERT_EQ(run({QStringLiteral("keygen"), secret, key}), 0);
    // The secret key is its owner's alone, and an existing key is never overwritten.
    EXPECT_EQ(QFile::permissions(secret) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup), 0);
    const QByteArray keyText = read(key);
    EXPECT_NE(run({QStringLiteral("keygen"), secret, key}), 0);
    EXPECT_EQ(read(key), keyText);

    ASSERT_EQ(run({QStringLiteral("sign"), secret, release, QStringLiteral("3.0001.0008")}), 0);
    const QByteArray manifestText = read(release + QLatin1Char('/') + ReleaseManifest::ManifestName());
    const auto manifest = ReleaseManifest::parse(manifestText);
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ(manifest->version, QStringLiteral("3.0001.0008"));
    ASSERT_EQ(manifest->files.size(), 2);
    EXPECT_TRUE(ReleaseManifest::FileMatches(release + QStringLiteral("/a.dll"),
                                             *manifest->find(QStringLiteral("a.dll"))));
    const QByteArray publicKey = ReleaseManifest::DecodeLine(keyText, ReleaseManifest::PublicKeyBytes);
    const QByteArray signature = ReleaseManifest::DecodeLine(
        read(release + QLatin1Char('/') + ReleaseManifest::SignatureName()), ReleaseManifest::SignatureBytes);
    EXPECT_TRUE(ReleaseManifest::Verify(manifestText, signature, publicKey));

    const QString list = path(QStringLiteral("list.txt"));
    ASSERT_EQ(run({QStringLiteral("list"), release, QStringLiteral("http://h/rel/"), list}), 0);
    EXPECT_EQ(read(list), "http://h/rel/\r\n3.0001.0008\r\nManagerSysLoad.exe\r\na.dll");

    EXPECT_EQ(run({QStringLiteral("verify"), key, release}), 0);
    ASSERT_TRUE(a.open(QIODevice::Append));
    a.write("tampered");
    a.close();
    QByteArray said;
    EXPECT_NE(run({QStringLiteral("verify"), key, release}, &said), 0);
    EXPECT_TRUE(said.contains("a.dll")) << said.toStdString();
}

// Whatever lies in a release folder is published: sign, list and verify take regular files only
// and name what they refuse.
TEST_F(ReleaseTool, SignListAndVerifyRefuseWhatMustNotBePublishedAndNameIt) {
    begin();
    put(QStringLiteral("a.dll"), "alpha");
    put(QStringLiteral("ManagerSysLoad.exe"), "installer");
    const QStringList list{QStringLiteral("list"), release, QStringLiteral("http://h/rel/"),
                           path(QStringLiteral("list.txt"))};
    ASSERT_EQ(run(sign), 0);
    // A signature kept under another name has a secret key's length, yet is no key.
    ASSERT_TRUE(QFile::copy(release + QLatin1Char('/') + ReleaseManifest::SignatureName(),
                            release + QStringLiteral("/old.sig")));
    ASSERT_EQ(run(sign), 0);
    const QByteArray manifest = read(release + QLatin1Char('/') + ReleaseManifest::ManifestName());

    struct Case {
        const char* name;
        std::function<void()> make;
        const char* why;
    };
    const Case cases[] = {
        {"release.key", [&] { QFile::copy(secret, release + QStringLiteral("/release.key")); },
         "holds a secret key"},
        {"notes.txt",
         [&] { put(QStringLiteral("notes.txt"), read(secret).trimmed() + "\r\nmore notes\r\n"); },
         "holds a secret key"},
        {".env", [&] { put(QStringLiteral(".env"), "TOKEN=1\n"); }, "a hidden file"},
        {"link.dll",
         [&] { QFile::link(path(QStringLiteral("UpdateKey.txt")), release + QStringLiteral("/link.dll")); },
         "a symbolic link"},
        {"dangling.dll",
         [&] { QFile::link(path(QStringLiteral("nothing")), release + QStringLiteral("/dangling.dll")); },
         "a symbolic link"},
        {"Release-Manifest.txt", [&] { put(QStringLiteral("Release-Manifest.txt"), manifest); },
         "a second manifest or signature"},
        {"RELEASE-MANIFEST.SIG", [&] { put(QStringLiteral("RELEASE-MANIFEST.SIG"), "x\n"); },
         "a second manifest or signature"},
        {"pipe",
         [&] {
             ASSERT_EQ(mkfifo(QFile::encodeName(release + QStringLiteral("/pipe")).constData(), 0600), 0);
         },
         "not a regular file"},
        {"sub", [&] { QDir().mkpath(release + QStringLiteral("/sub")); },
         "a release holds files only, no folders"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const QByteArray named = QByteArray(c.why) + ": " + c.name;
        for (const QStringList& command : {sign, list, verify}) {
            QByteArray said;
            EXPECT_NE(run(command, &said), 0) << command[0].toStdString();
            EXPECT_TRUE(said.contains(named)) << command[0].toStdString() << ": " << said.toStdString();
        }
        EXPECT_EQ(read(release + QLatin1Char('/') + ReleaseManifest::ManifestName()), manifest);
        const QString entry = release + QLatin1Char('/') + QLatin1String(c.name);
        if (QFileInfo(entry).isDir() && !QFileInfo(entry).isSymLink())
            QDir(entry).removeRecursively();
        else
            QFile::remove(entry);
        EXPECT_EQ(run(verify), 0) << "the folder as it was";
    }

    // A regular file the manifest does not name would be published unsigned.
    put(QStringLiteral("extra.dll"), "extra");
    QByteArray said;
    EXPECT_NE(run(verify, &said), 0);
    EXPECT_TRUE(said.contains("not in the manifest: extra.dll")) << said.toStdString();
    ASSERT_EQ(run(sign), 0);
    EXPECT_EQ(run(verify), 0);
}

// A release is installed by its installer: a folder without it is none, and a manifest that does not
// name it is refused even when its signature verifies.
TEST_F(ReleaseTool, AFolderWithoutItsInstallerIsNoRelease) {
    begin();
    put(QStringLiteral("a.dll"), "alpha");
    const QByteArray named = "a release without its installer: ManagerSysLoad.exe";
    const QString manifestFile = release + QLatin1Char('/') + ReleaseManifest::ManifestName();
    // Spelled otherwise, the installer is not the one the console starts.
    for (const char* installer : {"", "managersysload.exe", "ManagerSysLoad.EXE"}) {
        SCOPED_TRACE(installer);
        if (*installer) put(QLatin1String(installer), "installer");
        QByteArray said;
        EXPECT_NE(run(sign, &said), 0);
        EXPECT_TRUE(said.contains(named)) << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(manifestFile));
        if (*installer) QFile::remove(release + QLatin1Char('/') + QLatin1String(installer));
    }

    // A manifest of the folder as it is, signed with the agency's key all the same.
    ReleaseManifest manifest;
    manifest.version = QStringLiteral("3.0001.0008");
    manifest.files << ReleaseManifest::Entry{
        QStringLiteral("a.dll"), ReleaseManifest::Blake2b(),
        ReleaseManifest::FileDigest(release + QStringLiteral("/a.dll"), ReleaseManifest::Blake2b()), 5};
    const QByteArray text = manifest.compose();
    const QByteArray secretKey = ReleaseManifest::DecodeLine(read(secret), ReleaseManifest::SecretKeyBytes);
    put(ReleaseManifest::ManifestName(), text);
    put(ReleaseManifest::SignatureName(), ReleaseManifest::Sign(text, secretKey).toBase64() + "\n");
    QByteArray said;
    EXPECT_NE(run(verify, &said), 0);
    EXPECT_TRUE(said.contains(named)) << said.toStdString();

    put(QStringLiteral("ManagerSysLoad.exe"), "installer");
    ASSERT_EQ(run(sign), 0);
    EXPECT_EQ(run(verify), 0);
}

// The tool that holds the secret key finds it in a release file in whatever form it was copied:
// after a comment line, re-wrapped or spaced base64, the raw bytes, hex in either case, the seed alone.
TEST_F(ReleaseTool, SignFindsTheSecretKeyInAnyFormAndNamesTheFile) {
    begin();
    const QByteArray secretKey = ReleaseManifest::DecodeLine(read(secret), ReleaseManifest::SecretKeyBytes);
    ASSERT_EQ(secretKey.size(), ReleaseManifest::SecretKeyBytes);
    const QByteArray seed = secretKey.left(32);
    QByteArray otherPublic;
    QByteArray otherSecret;
    ASSERT_TRUE(ReleaseManifest::MakeKeyPair(&otherPublic, &otherSecret));

    put(QStringLiteral("a.dll"), "alpha");
    put(QStringLiteral("ManagerSysLoad.exe"), "installer");
    ASSERT_EQ(run(sign), 0);
    const QByteArray manifest = read(release + QLatin1Char('/') + ReleaseManifest::ManifestName());

    const QByteArray base64 = secretKey.toBase64();
    const auto wrapped = [](const QByteArray& text, int width, const QByteArray& between) {
        QByteArray out;
        for (int i = 0; i < text.size(); i += width)
            out += text.mid(i, width) + between;
        return out;
    };
    const std::pair<const char*, QByteArray> copies[] = {
        {"commented.key", "# the agency's release key, keep it safe\n" + base64 + "\n"},
        {"wrapped.txt", wrapped(base64, 20, "\r\n")},
        {"spaced.txt", wrapped(base64, 4, " \t")},
        {"raw.bin", "MZ\x90" + secretKey + "tail"},
        {"hex.txt", "key: " + secretKey.toHex() + "\n"},
        {"HEX.txt", secretKey.toHex().toUpper()},
        {"spaced-hex.txt", wrapped(secretKey.toHex(), 2, " ")},
        {"seed.bin", seed},
        {"seed64.txt", seed.toBase64()},
        {"seedhex.txt", "seed=" + seed.toHex().toUpper() + "\n"},
        // Inside a longer base64 text, whichever byte of a group the key starts at.
        {"inside1.b64", wrapped(("x" + secretKey + "more").toBase64(), 76, "\n")},
        {"inside2.b64", wrapped(("xy" + secretKey + "more").toBase64(), 64, "\n")},
        // Across the seam between two of the pieces a large file is read in.
        {"large.bin", QByteArray((1 << 20) - 10, 'z') + secretKey},
        {"large64.txt", QByteArray((1 << 20) - 10, 'A') + "=\n" + base64},
    };
    for (const auto& [name, bytes] : copies) {
        SCOPED_TRACE(name);
        put(QLatin1String(name), bytes);
        QByteArray said;
        EXPECT_NE(run(sign, &said), 0);
        EXPECT_TRUE(said.contains(QByteArray("holds a secret key: ") + name)) << said.toStdString();
        EXPECT_EQ(read(release + QLatin1Char('/') + ReleaseManifest::ManifestName()), manifest);
        QFile::remove(release + QLatin1Char('/') + QLatin1String(name));
    }
    // The public key, and the bytes of another key that is not the tool's, may be published.
    ASSERT_TRUE(QFile::copy(key, release + QStringLiteral("/UpdateKey.txt")));
    put(QStringLiteral("other.bin"), otherSecret);
    ASSERT_EQ(run(sign), 0);
    EXPECT_EQ(run({QStringLiteral("verify"), key, release}), 0);
}

TEST_F(ReleaseTool, RefusesWhatCannotBePublished) {
    ASSERT_EQ(run({QStringLiteral("keygen"), secret, path(QStringLiteral("pub.txt"))}), 0);
    ASSERT_TRUE(QDir().mkpath(release + QStringLiteral("/sub")));
    EXPECT_NE(run({QStringLiteral("sign"), secret, release, QStringLiteral("1")}), 0) << "a folder inside";
    ASSERT_TRUE(QDir().rmdir(release + QStringLiteral("/sub")));
    EXPECT_NE(run({QStringLiteral("sign"), path(QStringLiteral("pub.txt")), release, QStringLiteral("1")}), 0)
        << "a public key is no secret key";
    EXPECT_NE(run({QStringLiteral("sign"), secret, release, QString()}), 0) << "no version";
    EXPECT_NE(run({QStringLiteral("unknown")}), 0);
    EXPECT_FALSE(QFileInfo::exists(release + QLatin1Char('/') + ReleaseManifest::ManifestName()));
}

} // namespace
