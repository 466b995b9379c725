#include "ProgramFolderFixture.h"
#include "core/ModLog.h"

#include <QDir>
#include <QFile>

namespace {

class LogTest : public ProgramFolderFixture {
protected:
    QByteArray bytes(const QString& day) const {
        QFile f(file(QStringLiteral("Logs/") + day + QStringLiteral(".log")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(LogTest, LinesAreGb18030WithCrLfAndSevenBlanks) {
    ASSERT_FALSE(QDir(file(QStringLiteral("Logs"))).exists());
    ModLog::WriteLog(QStringLiteral("中文 ok"));
    seams->clock->current = seams->clock->current.addSecs(1);
    ModLog::WriteLog(QString());
    // "中文" in GB18030 is D6 D0 CE C4.
    EXPECT_EQ(bytes(QStringLiteral("20090610")), QByteArray("20090610 14:03:05       \xD6\xD0\xCE\xC4 ok\r\n"
                                                            "20090610 14:03:06       \r\n"));
}

TEST(LogEscapes, EachControlCharacterOfAnOutsideTextBecomesAVisibleEscape) {
    const struct {
        QString text;
        const char* escaped;
    } cases[] = {
        {QStringLiteral("a\r\nb"), "a\\r\\nb"},
        {QStringLiteral("\t\x01\x1b\x7f"), "\\x09\\x01\\x1B\\x7F"},
        {QString(QChar(0x85)) + QChar(0x9f), "\\x85\\x9F"},
        {QString(QChar(0)), "\\x00"},
        {QStringLiteral("客户 \\r 𠀀"), "客户 \\r 𠀀"}, // printable texts stay as they are
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModLog::EscapeControls(c.text), QString::fromUtf8(c.escaped)) << c.escaped;
}

TEST_F(LogTest, TheClockChoosesTheDaysFile) {
    seams->clock->current = QDateTime(QDate(2009, 6, 10), QTime(23, 59, 59));
    ModLog::WriteLog(QStringLiteral("before"));
    seams->clock->current = QDateTime(QDate(2009, 6, 11), QTime(0, 0, 1));
    ModLog::WriteLog(QStringLiteral("after"));
    EXPECT_EQ(bytes(QStringLiteral("20090610")), QByteArray("20090610 23:59:59       before\r\n"));
    EXPECT_EQ(bytes(QStringLiteral("20090611")), QByteArray("20090611 00:00:01       after\r\n"));
}

TEST_F(LogTest, MultiLineTextIsWrittenUnchanged) {
    ModLog::WriteLog(QStringLiteral("a\r\nb"));
    EXPECT_EQ(bytes(QStringLiteral("20090610")), QByteArray("20090610 14:03:05       a\r\nb\r\n"));
}

TEST_F(LogTest, AnUnwritableLogFolderWritesNothingSilently) {
    // A file where the folder should be: neither the folder nor the day's file can be made.
    QFile blocker(file(QStringLiteral("Logs")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ModLog::WriteLog(QStringLiteral("lost"));
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("Logs"))).isFile());
    EXPECT_EQ(QFileInfo(file(QStringLiteral("Logs"))).size(), 0);
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

TEST_F(LogTest, AnExistingFolderOfAnotherCaseIsUsed) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("LOGS")));
    ModLog::WriteLog(QStringLiteral("x"));
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("LOGS/20090610.log"))));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Logs"))));
}

} // namespace
