#include "ProgramFolderFixture.h"
#include "core/ModCommon.h"
#include "core/ProgramFolder.h"
#include "core/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

TEST(KeyFilters, EscapeQuote) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"", ""}, {"abc", "abc"}, {"O'Brien", "O''Brien"}, {"''", "''''"}, {"'a'b'", "''a''b''"}};
    for (const auto& c : cases)
        EXPECT_EQ(ModCommon::EscapeQuote(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(KeyFilters, DigitAlnumAndQuote) {
    const struct {
        int key;
        int digit; // what FilterDigitKey leaves
        int alnum;
        int quote;
    } cases[] = {
        {13, 13, 0, 13},      {8, 8, 8, 8},       {'0', '0', '0', '0'},
        {'9', '9', '9', '9'}, {'-', 0, 0, '-'},   {'.', 0, 0, '.'},
        {'a', 0, 'a', 'a'},   {'Z', 0, 'Z', 'Z'}, {' ', 0, 0, ' '},
        {'\'', 0, 0, 0},      {'@', 0, 0, '@'},   {0x4E2D, 0, 0, 0x4E2D}, // a Chinese character
        {'[', 0, 0, '['},     {'`', 0, 0, '`'},   {'{', 0, 0, '{'},
    };
    for (const auto& c : cases) {
        int key = c.key;
        ModCommon::FilterDigitKey(nullptr, key);
        EXPECT_EQ(key, c.digit) << c.key;
        EXPECT_EQ(ModCommon::FilterAlnumKey(c.key), c.alnum) << c.key;
        EXPECT_EQ(ModCommon::FilterQuoteKey(c.key), c.quote) << c.key;
    }
}

TEST(KeyFilters, NullToEmpty) {
    EXPECT_EQ(ModCommon::NullToEmpty(QVariant()).toString(), QString());
    EXPECT_EQ(ModCommon::NullToEmpty(QVariant(QMetaType::fromType<int>())).metaType(),
              QMetaType::fromType<QString>());
    EXPECT_EQ(ModCommon::NullToEmpty(5).metaType(), QMetaType::fromType<int>());
}

// A text decoded for a list is the text QString::fromUtf8 gives, in no more room than it needs.
TEST(Utf8Texts, DecodeAsQtDoesAtTheirOwnLength) {
    const QString many = QString(300, QChar(u'账'));
    const QByteArray texts[] = {QByteArray("2009-06-10 14:03:05"),
                                QByteArray(),
                                QStringLiteral("深圳12345贸易有限公司").toUtf8(),
                                QStringLiteral("𠀀a😀").toUtf8(),
                                QByteArray("\xef\xbb\xbf") + QStringLiteral("行").toUtf8(),
                                QByteArray("a\0b", 3),
                                many.toUtf8()};
    for (const QByteArray& bytes : texts) {
        const QString text = TextCodec::fromUtf8(bytes);
        EXPECT_EQ(text, QString::fromUtf8(bytes)) << bytes.toHex().toStdString();
        EXPECT_LE(text.capacity(), text.size() + 1) << bytes.toHex().toStdString();
    }
}

TEST(NormalizeUrl, KeepsTheSchemeAndFoldsLaterDoubleSlashes) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"http://a.cn//x//y.txt", "http://a.cn/x/y.txt"},
        {"https://a.cn//x", "https://a.cn/x"}, // the scheme's slashes stay whatever its length
        {"ftp://h//a", "ftp://h/a"},
        {"http://a.cn/x/", "http://a.cn/x/"},
        {"http:/", "http:/"}, // six characters or fewer: unchanged
        {"a//b", "a//b"},
        {"", ""},
        {"abcdef//g", "abcdef/g"}, // no scheme: the first six characters stay
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModCommon::NormalizeUrl(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

class FolderHelpers : public ProgramFolderFixture {};

TEST_F(FolderHelpers, MakeFolderPath) {
    const QString base = dir.path();
    const struct {
        QString path;
        bool result;
        QString mustExist;
    } cases[] = {
        {base + QStringLiteral("\\a\\b\\c"), true, base + QStringLiteral("/a/b/c")},
        {base + QStringLiteral("\\d\\e\\"), true, base + QStringLiteral("/d/e")},
        {QStringLiteral("nobackslash"), true, QString()},
        {base + QStringLiteral("/f/g"), true, base + QStringLiteral("/f/g")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModCommon::MakeFolderPath(c.path), c.result) << c.path.toStdString();
        if (!c.mustExist.isEmpty()) {
            EXPECT_TRUE(QFileInfo(c.mustExist).isDir()) << c.mustExist.toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("nobackslash")));
    // A piece naming an existing file fails, keeps what was made, and writes the log line.
    QFile f(base + QStringLiteral("/plain"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(ModCommon::MakeFolderPath(base + QStringLiteral("\\plain\\i")));
    QFile log(file(QStringLiteral("Logs/20090610.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString line = TextCodec::fromAnsi(log.readAll());
    EXPECT_TRUE(line.contains(QStringLiteral("       Err in CreateFolder Description is: ")))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral(" DateTime:2009-6-10 14:03:05\r\n"))) << line.toStdString();
}

TEST_F(FolderHelpers, PathsResolveRegardlessOfCase) {
    // The shipped folder is DB/Config; older code names it db\config.
    EXPECT_EQ(ProgramFolder::path(QStringLiteral("db\\config\\UpdateMethod.txt")),
              dir.path() + QStringLiteral("/DB/Config/UpdateMethod.txt"));
    EXPECT_EQ(ProgramFolder::path(QStringLiteral("\\DB\\admin.zov")),
              dir.path() + QStringLiteral("/DB/Admin.zov"));
    EXPECT_EQ(ProgramFolder::path(QStringLiteral("new\\x.txt")), dir.path() + QStringLiteral("/new/x.txt"));
}

// A path from a settings file or from data never leads out of the program folder.
TEST_F(FolderHelpers, PathsFromSettingsStayInsideTheProgramFolder) {
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    QTemporaryDir outside;
    QFile secret(outside.filePath(QStringLiteral("secret.png")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.close();
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("Pictures"))));
    ASSERT_TRUE(QFile::link(outside.path(), file(QStringLiteral("Pictures/out"))));
    const struct {
        const char* relative;
        const char* confined; // below the program folder; nullptr: outside, treated as missing
    } cases[] = {
        {"\\Pictures\\new.png", "/Pictures/new.png"}, {"\\db\\admin.zov", "/DB/Admin.zov"},
        {"DB\\..\\DB\\Admin.zov", "/DB/Admin.zov"},   {"..\\secret.png", nullptr},
        {"DB\\..\\..\\secret.png", nullptr},          {"Pictures\\out\\secret.png", nullptr},
        {"Pictures\\out\\missing.png", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramFolder::confined(QLatin1String(c.relative)),
                  c.confined ? root + QLatin1String(c.confined) : QString())
            << c.relative;
}

// A relative path resolves against the program folder, wherever the process was started.
TEST_F(FolderHelpers, RelativePathsResolveAgainstTheProgramFolder) {
    QTemporaryDir elsewhere;
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const QString resolved = ProgramFolder::resolve(QStringLiteral("db/config/Config.zov"));
    QDir::setCurrent(started);
    EXPECT_EQ(resolved, dir.path() + QStringLiteral("/DB/Config/Config.zov"));
}

TEST_F(FolderHelpers, FileAttributesAndPresence) {
    const QString path = file(QStringLiteral("DB/Admin.zov"));
    EXPECT_TRUE(ModFile::FileIsPresent(path));
    EXPECT_FALSE(ModFile::FileIsPresent(file(QStringLiteral("DB"))));
    EXPECT_TRUE(ModCommon::SetFileAttr(path, ModCommon::AttrReadOnly));
    EXPECT_FALSE(QFile::permissions(path) & QFile::WriteOwner);
    EXPECT_TRUE(ModCommon::SetFileAttr(path, 0));
    EXPECT_TRUE(QFile::permissions(path) & QFile::WriteOwner);
    // The failure says what and where, for the box that shows it.
    try {
        ModCommon::SetFileAttr(file(QStringLiteral("missing")), 0);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("找不到文件：") + file(QStringLiteral("missing")));
    }
}

TEST_F(FolderHelpers, InternalErrorBoxAndMessages) {
    ModCommon::ShowInternalError();
    ModCommon::ShowInternalError(QStringLiteral("删除合同时"));
    seams->messages->answers = {Seams::AnswerCancel};
    EXPECT_EQ(ModCommon::ShowMsg(QStringLiteral("确定？"), Seams::OkCancel | Seams::IconQuestion),
              Seams::AnswerCancel);
    ASSERT_EQ(seams->messages->shown.size(), 3);
    EXPECT_EQ(seams->messages->shown[0].text, QStringLiteral("程序发生内部错误！"));
    EXPECT_EQ(seams->messages->shown[0].title, QStringLiteral("提示信息"));
    EXPECT_EQ(seams->messages->shown[0].style, 0);
    EXPECT_EQ(seams->messages->shown[1].text, QStringLiteral("删除合同时程序发生内部错误！"));
    EXPECT_EQ(seams->messages->shown[2].style, 33);
}

TEST_F(FolderHelpers, PrinterPresenceComesFromTheSeam) {
    seams->printers->present = false;
    EXPECT_FALSE(mduGraphic::HasPrinter());
    seams->printers->present = true;
    EXPECT_TRUE(mduGraphic::HasPrinter());
}

TEST_F(FolderHelpers, AppIconIsMainIcoOfTheProgramFolder) {
    EXPECT_TRUE(ModCommon::GetAppIcon().isNull());
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(file(QStringLiteral("Main.ico")), "ICO"));
    EXPECT_FALSE(ModCommon::GetAppIcon().isNull());
}

} // namespace
