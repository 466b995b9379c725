#include "ProgramFolderFixture.h"
#include "core/ConfigInfo.h"
#include "core/ModCommon.h"
#include "core/ModInet.h"
#include "core/ModSkin.h"
#include "core/ModSoap.h"
#include "core/ProgramFolder.h"
#include "core/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <functional>

namespace {

class Settings : public ProgramFolderFixture {
protected:
    void write(const QString& relative, const QByteArray& bytes) {
        const QString path = file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void writePictureList(const QByteArray& body) {
        write(QStringLiteral("DB/Config/ManagerPictureConfig.xml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Images>\n" + body + "</Images>\n");
    }
    void writePicture(const QString& relative, int w, int h, QColor colour = Qt::red) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        QDir().mkpath(QFileInfo(file(relative)).absolutePath());
        ASSERT_TRUE(image.save(file(relative)));
    }
};

struct Reader {
    const char* file;
    std::function<QString()> read;
};

const Reader readers[] = {
    {"config.txt", ModSoap::GetServiceBaseURL},
    {"UpdateMethod.txt", ModSoap::GetUpdateMethod},
    {"DownloadContractURL.txt", ModSoap::GetDownloadContractURL},
};

} // namespace

TEST_F(Settings, TextFilesGiveTheirFirstAnsiLineOnly) {
    struct Case {
        QByteArray content;
        QString expected;
    };
    const Case cases[] = {
        {"", QString()},
        {"2", QStringLiteral("2")},
        {"2\r\n1\r\n", QStringLiteral("2")},
        {"http://127.0.0.1:8080/\nhttp://elsewhere/\n", QStringLiteral("http://127.0.0.1:8080/")},
        {TextCodec::toAnsi(QStringLiteral("http://127.0.0.1/合同模板.doc")) + "\r\nx",
         QStringLiteral("http://127.0.0.1/合同模板.doc")},
        {"\r\nsecond", QString()},
    };
    for (const Reader& reader : readers)
        for (const Case& c : cases) {
            write(QStringLiteral("DB/Config/") + QLatin1String(reader.file), c.content);
            EXPECT_EQ(reader.read(), c.expected) << reader.file << " " << c.content.toStdString();
        }
}

TEST_F(Settings, MissingTextFilesGiveTheEmptyTextAndOnlyTheUpdateModeIsCreated) {
    EXPECT_EQ(ModSoap::GetServiceBaseURL(), QString());
    EXPECT_EQ(ModSoap::GetDownloadContractURL(), QString());
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("DB/Config/config.txt"))));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("DB/Config/DownloadContractURL.txt"))));

    // "db\config" is the existing DB/Config folder: the file lands there, not in a second folder.
    EXPECT_EQ(ModSoap::GetUpdateMethod(), QString());
    const QFileInfo created(file(QStringLiteral("DB/Config/UpdateMethod.txt")));
    EXPECT_TRUE(created.isFile());
    EXPECT_EQ(created.size(), 0);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("db"))));
    EXPECT_EQ(ModSoap::GetUpdateMethod(), QString());
}

TEST_F(Settings, FileNamesMatchWhateverTheirCase) {
    write(QStringLiteral("DB/Config/UPDATEMETHOD.TXT"), "1\r\n");
    EXPECT_EQ(ModSoap::GetUpdateMethod(), QStringLiteral("1"));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("DB/Config/UpdateMethod.txt"))));
}

TEST_F(Settings, PictureListValuesAndFailures) {
    writePictureList("  <Login>\\Pictures\\Login.png</Login>\n  <About></About>\n");
    const QString list = file(QStringLiteral("DB/Config/ManagerPictureConfig.xml"));
    EXPECT_EQ(ModCommon::GetPictureConfigValue(list, QStringLiteral("Login")),
              QStringLiteral("\\Pictures\\Login.png"));
    EXPECT_EQ(ModCommon::GetPictureConfigValue(list, QStringLiteral("About")), QString());
    EXPECT_THROW(ModCommon::GetPictureConfigValue(list, QStringLiteral("Left")), ModCommon::SkinError);
    EXPECT_THROW(
        ModCommon::GetPictureConfigValue(file(QStringLiteral("nothing.xml")), QStringLiteral("Login")),
        ModCommon::SkinError);
    write(QStringLiteral("broken.xml"), "<Images><Login>");
    EXPECT_THROW(
        ModCommon::GetPictureConfigValue(file(QStringLiteral("broken.xml")), QStringLiteral("Login")),
        ModCommon::SkinError);
}

TEST_F(Settings, LoadSkinPictureShowsThePictureOrSaysWhyOnce) {
    writePicture(QStringLiteral("Pictures/Login.png"), 40, 20);
    writePictureList("<Login>\\pictures\\login.PNG</Login>\n<Left>\\Pictures\\Gone.png</Left>\n");
    QLabel label;
    EXPECT_TRUE(ModCommon::LoadSkinPicture(&label, QStringLiteral("Login")));
    EXPECT_EQ(label.pixmap().size(), QSize(40, 20));
    EXPECT_TRUE(seams->messages->shown.isEmpty());

    // An entry pointing at a missing file: one box with the program's title; the picture stays.
    for (const char* key : {"Left", "About"}) {
        seams->messages->shown.clear();
        EXPECT_FALSE(ModCommon::LoadSkinPicture(&label, QLatin1String(key)));
        ASSERT_EQ(seams->messages->shown.size(), 1) << key;
        EXPECT_EQ(seams->messages->shown[0].title, ModCommon::AppTitle());
        EXPECT_EQ(seams->messages->shown[0].style, 0);
        EXPECT_FALSE(seams->messages->shown[0].text.isEmpty());
        EXPECT_EQ(label.pixmap().size(), QSize(40, 20));
    }
}

// A picture list entry leading out of the program folder counts as a missing picture.
TEST_F(Settings, APictureOutsideTheProgramFolderIsMissing) {
    const QFileInfo folder(dir.path());
    const QString name = folder.fileName() + QStringLiteral("-outside.png");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(folder.absolutePath() + QLatin1Char('/') + name));
    writePictureList("<Login>..\\" + name.toUtf8() + "</Login>\n");
    QLabel label;
    EXPECT_FALSE(ModCommon::LoadSkinPicture(&label, QStringLiteral("Login")));
    QFile::remove(folder.absolutePath() + QLatin1Char('/') + name);
    EXPECT_TRUE(label.pixmap().isNull());
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("文件未找到：..\\") + name});
}

TEST_F(Settings, IconPicturesLoadAtTheirLargestSize) {
    // An icon file with two sizes, the small one first.
    writePicture(QStringLiteral("Pictures/a.png"), 16, 16);
    writePicture(QStringLiteral("Pictures/b.png"), 48, 48);
    QImage small(file(QStringLiteral("Pictures/a.png")));
    QImage large(file(QStringLiteral("Pictures/b.png")));
    // Qt writes one image per .ico file; make a two-image file by hand from two one-image files.
    ASSERT_TRUE(small.save(file(QStringLiteral("Pictures/s.ico")), "ICO"));
    ASSERT_TRUE(large.save(file(QStringLiteral("Pictures/l.ico")), "ICO"));
    const auto bytes = [&](const char* name) {
        QFile f(file(QStringLiteral("Pictures/") + QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    const QByteArray s = bytes("s.ico"), l = bytes("l.ico");
    // ICONDIR (6 bytes) + one ICONDIRENTRY (16 bytes) + image data in each.
    QByteArray both = s.left(4) + QByteArray("\x02\x00", 2) + s.mid(6, 16) + l.mid(6, 16);
    auto setOffset = [&](int entry, quint32 offset) {
        for (int i = 0; i < 4; ++i)
            both[6 + entry * 16 + 12 + i] = char((offset >> (8 * i)) & 0xFF);
    };
    const QByteArray sData = s.mid(22), lData = l.mid(22);
    setOffset(0, 38);
    setOffset(1, 38 + quint32(sData.size()));
    both += sData + lData;
    write(QStringLiteral("Pictures/Two.ico"), both);
    writePictureList("<About>\\Pictures\\Two.ico</About>\n");
    QLabel label;
    EXPECT_TRUE(ModCommon::LoadSkinPicture(&label, QStringLiteral("About")));
    EXPECT_EQ(label.pixmap().size(), QSize(48, 48));
}

TEST(Version, MinorAndRevisionHaveAtLeastFourDigits) {
    EXPECT_EQ(ModInet::FormatVersion(1, 401, 503), QStringLiteral("1.0401.0503"));
    EXPECT_EQ(ModInet::FormatVersion(2, 0, 7), QStringLiteral("2.0000.0007"));
    EXPECT_EQ(ModInet::FormatVersion(1, 12345, 3), QStringLiteral("1.12345.0003"));
    EXPECT_EQ(ModInet::GetAppVersion(),
              ModInet::FormatVersion(ZOV_VERSION_MAJOR, ZOV_VERSION_MINOR, ZOV_VERSION_PATCH));
}

TEST_F(Settings, ConfigurationRowIsReadFromItsOwnDatabase) {
    const std::optional<ConfigInfo> row = ConfigInfo::read();
    ASSERT_TRUE(row.has_value());
    EXPECT_FALSE(row->IsSingle);
    EXPECT_EQ(row->ServerPath, QString());
    QFile::remove(file(QStringLiteral("DB/Config/Config.zov")));
    EXPECT_FALSE(ConfigInfo::read().has_value());
}

// The shipped program folder: every key of the picture list names a picture that loads, and the
// settings files hold what a fresh installation needs.
TEST(ShippedProgramFolder, SettingsAndPicturesAreComplete) {
    // From the source folder's path, not __FILE__: a compiler cache may make that relative.
    const QString program = QStringLiteral(ZOV_SOURCE_DIR "/program");
    ASSERT_TRUE(QFileInfo(program).isDir());
    TestSeams::Installed seams;
    ProgramFolder::setRoot(program);
    for (const char* key : {"ManagerTOPImage", "Left", "Login", "About"}) {
        QLabel label;
        EXPECT_TRUE(ModCommon::LoadSkinPicture(&label, QLatin1String(key))) << key;
        EXPECT_FALSE(label.pixmap().isNull()) << key;
    }
    EXPECT_TRUE(seams.messages->shown.isEmpty());
    EXPECT_EQ(ModSoap::GetUpdateMethod(), QStringLiteral("0"));
    EXPECT_TRUE(ModSoap::GetServiceBaseURL().startsWith(QStringLiteral("http://127.0.0.1")));
    EXPECT_TRUE(ModSoap::GetServiceBaseURL().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(ModSoap::GetDownloadContractURL().startsWith(QStringLiteral("http://127.0.0.1")));
    EXPECT_FALSE(ModCommon::GetAppIcon().isNull());
    ProgramFolder::setRoot(QString());
}
