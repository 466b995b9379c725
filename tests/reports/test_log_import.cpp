#include "reports/LogImport.h"
#include "test_log_fixture.h"

#include <QFileInfo>

namespace {

using namespace LogTesting;

const QString InternalError = qs("程序发生内部错误！");
const QString Refused = qs("更新数据库失败。程序发生内部错误！");

class LogImportTest : public LogFixture<ProgramFolderFixture> {
protected:
    void import() { LogImport::ImportUploadLogs(); }
    // A client's file whose name is the given bytes, as archives and drives made on Windows name
    // them: the name need not be UTF-8.
    void uploadNamed(const QByteArray& name, const QString& text) {
        writeFileNamed(qs("upload"), name, TextCodec::toAnsi(text));
    }
};

TEST(LogImportNames, OnlyNamesEndingInDatAreClientFiles) {
    struct Case {
        const char* name;
        bool client;
        const char* guest;
    } cases[] = {
        {"abc.dat", true, "abc"},   {"a.b.dat", true, "a.b"}, {"客户甲.dat", true, "客户甲"},
        {"abc.DAT", false, ""},     {"abc.Dat", false, ""},   {"xyzdat", false, ""},
        {"abc.dat.bak", false, ""}, {".dat", false, ""},
    };
    for (const Case& c : cases) {
        const QString name = qs(c.name);
        EXPECT_EQ(LogImport::IsClientLogFile(name), c.client) << c.name;
        if (c.client) {
            EXPECT_EQ(LogImport::ClientNameOf(qs("/x/upload/") + name), qs(c.guest)) << c.name;
        }
    }
}

TEST(LogImportDates, TheFormsClientsWriteAreStoredAsIsoText) {
    struct Case {
        const char* written;
        const char* stored; // nullptr: refused
    } cases[] = {
        {"2008-4-10 10:05:12", "2008-04-10 10:05:12"},
        {"2008/4/10 10:05:12", "2008-04-10 10:05:12"},
        {"2008-04-10 09:05:02", "2008-04-10 09:05:02"},
        {"2008-4-10 0:0:0", "2008-04-10 00:00:00"},
        {"2008-4-10 23:59", "2008-04-10 23:59:00"},
        {"2008-4-10", "2008-04-10 00:00:00"},
        {"2008/12/31", "2008-12-31 00:00:00"},
        {" 2008-4-10  10:05:12 ", "2008-04-10 10:05:12"},
        {"2008-2-29", "2008-02-29 00:00:00"},
        // SQLite's and Qt's date-time texts, stored as written, whatever the zone.
        {"2008-04-10T10:05:12", "2008-04-10 10:05:12"},
        {"2008-04-10 10:05:12.345", "2008-04-10 10:05:12"},
        {"2008-04-10T00:00:00.000Z", "2008-04-10 00:00:00"},
        {"2008-04-10T23:05:12+08:00", "2008-04-10 23:05:12"},
        {"2009-2-29", nullptr},
        {"2008-04-10T", nullptr},
        {"2008-04-10T10:05:12+8", nullptr},
        {"2008-13-1", nullptr},
        {"2008-4-31", nullptr},
        {"2008-4-10 24:00:00", nullptr},
        {"2008-4-10 10:60:00", nullptr},
        {"2008-4-10 10:05:12 PM", nullptr},
        {"2008-4/10", nullptr},
        {"08-4-10", nullptr},
        {"2008-4-100", nullptr},
        {"2008-4-10 10", nullptr},
        {"2008年4月10日", nullptr},
        {"", nullptr},
        {"昨天", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QString> stored = LogImport::IsoLogDate(qs(c.written));
        if (c.stored)
            EXPECT_EQ(stored.value_or(qs("(refused)")), qs(c.stored)) << c.written;
        else
            EXPECT_FALSE(stored.has_value()) << c.written << " -> " << stored->toStdString();
    }
}

TEST_F(LogImportTest, OnlyClientFilesDirectlyInTheUploadFolderAreImported) {
    const QString line = qs("2008-4-10 10:05:12,张三,结账,成功\r\n");
    for (const char* name : {"abc.dat", "abc.DAT", "a.b.dat", "xyzdat", "sub/abc.dat", "sub/def.dat"})
        upload(qs(name), line);
    import();
    QStringList guests;
    for (const QString& row : rows())
        guests << row.section(u'|', 0, 0);
    guests.sort();
    EXPECT_EQ(guests, (QStringList{qs("a.b"), qs("abc")}));
    EXPECT_TRUE(seams->messages->shown.isEmpty()) << shownTexts().join(u'|').toStdString();
}

TEST_F(LogImportTest, LinesAreStoredFieldByFieldAndFilesAreLeftAsTheyWere) {
    // The Part's example line, a fifth field, an apostrophe, texts beyond GBK, and a last line
    // without its line break.
    const QString text = qs("2008-4-10 10:05:12,张三,结账,成功\r\n"
                            "2008/4/11 8:00:00,李四,反结账,失败,多余的字段,再多一个\r\n"
                            "2008-4-12,O'Brien,删除账套 'A',成功\r\n"
                            "2008-4-13 9:30:00,𠀀𪚥,账套甲变更为账套乙,成功");
    upload(qs("abc.dat"), text);
    const QByteArray before = TextCodec::toAnsi(text);
    import();
    EXPECT_EQ(rowsOf(qs("abc")), (QStringList{
                                     qs("2008-04-10 10:05:12|张三|结账|成功"),
                                     qs("2008-04-11 08:00:00|李四|反结账|失败"),
                                     qs("2008-04-12 00:00:00|O'Brien|删除账套 'A'|成功"),
                                     qs("2008-04-13 09:30:00|𠀀𪚥|账套甲变更为账套乙|成功"),
                                 }));
    EXPECT_TRUE(seams->messages->shown.isEmpty()) << shownTexts().join(u'|').toStdString();
    QFile f(file(qs("upload/abc.dat")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(LogImportTest, EachImportReplacesTheRowsOfTheClientsThatHaveAFile) {
    store(qs("abc"), qs("2001-01-01 00:00:00"), qs("旧"), qs("旧的操作"));
    store(qs("gone"), qs("2001-01-01 00:00:00"), qs("旧"), qs("文件已不在"));
    upload(qs("abc.dat"), qs("2008-4-10 10:05:12,张三,结账,成功\r\n2008-4-11 10:05:12,张三,反结账,成功\r\n"));
    upload(qs("empty.dat"), QString());
    store(qs("empty"), qs("2001-01-01 00:00:00"), qs("旧"), qs("空文件前的"));
    import();
    const QStringList once = rows();
    import();
    EXPECT_EQ(rows(), once);
    EXPECT_EQ(rowsOf(qs("abc")).size(), 2);
    EXPECT_EQ(rowsOf(qs("gone")), QStringList{qs("2001-01-01 00:00:00|旧|文件已不在|成功")});
    EXPECT_TRUE(rowsOf(qs("empty")).isEmpty());
    EXPECT_TRUE(seams->messages->shown.isEmpty()) << shownTexts().join(u'|').toStdString();
}

TEST_F(LogImportTest, AnEmptyOrMissingUploadFolderChangesNothing) {
    store(qs("abc"), qs("2001-01-01 00:00:00"), qs("旧"), qs("旧的操作"));
    import();
    EXPECT_FALSE(QFileInfo::exists(file(qs("upload"))));
    QDir().mkpath(file(qs("upload/sub")));
    import();
    EXPECT_EQ(rows().size(), 1);
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

TEST_F(LogImportTest, AShortLinePutsItsClientBackAndEndsTheImport) {
    store(qs("b"), qs("2001-01-01 00:00:00"), qs("旧"), qs("b 的旧行"));
    store(qs("c"), qs("2001-01-01 00:00:00"), qs("旧"), qs("c 的旧行"));
    upload(qs("a.dat"), qs("2008-4-10 10:05:12,张三,结账,成功\r\n"));
    upload(qs("b.dat"), qs("2008-4-10 10:05:12,张三,结账,成功\r\n"
                           "2008-4-11 10:05:12,张三,结账,成功\r\n"
                           "2008-4-12 10:05:12,张三,结账\r\n"
                           "2008-4-13 10:05:12,张三,结账,成功\r\n"));
    upload(qs("c.dat"), qs("2008-4-10 10:05:12,李四,结账,成功\r\n"));
    import();
    EXPECT_EQ(rowsOf(qs("a")).size(), 1) << "the files before it stay imported";
    EXPECT_EQ(rowsOf(qs("b")), QStringList{qs("2001-01-01 00:00:00|旧|b 的旧行|成功")});
    EXPECT_EQ(rowsOf(qs("c")), QStringList{qs("2001-01-01 00:00:00|旧|c 的旧行|成功")});
    EXPECT_EQ(shownTexts(), QStringList{InternalError});
    const QStringList log = dailyLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(qs("b.dat"))) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(qs("第3行"))) << log[0].toStdString();
}

TEST_F(LogImportTest, AnEmptyLineIsAShortLineButTheLastLineBreakIsNot) {
    upload(qs("a.dat"), qs("2008-4-10 10:05:12,张三,结账,成功\r\n\r\n2008-4-11 10:05:12,张三,结账,成功\r\n"));
    import();
    EXPECT_TRUE(rowsOf(qs("a")).isEmpty());
    EXPECT_EQ(shownTexts(), QStringList{InternalError});
}

TEST_F(LogImportTest, RefusedLinesShowOneBoxAreLoggedAndTheOthersAreImported) {
    // A database rule refusing one user's rows stands for any statement the database refuses.
    execAdmin(qs("CREATE TRIGGER refuse_x BEFORE INSERT ON TBL_Log WHEN NEW.LOG_LogUserName = 'x' "
                 "BEGIN SELECT RAISE(ABORT, 'refused by rule'); END"));
    upload(qs("a.dat"), qs("昨天,张三,结账,成功\r\n"
                           "2008-4-11 10:05:12,张三,结账,成功\r\n"
                           "2008-2-30,张三,结账,成功\r\n"
                           "2008-4-12 10:05:12,x,结账,成功\r\n"
                           "2008-4-13 10:05:12,张三,反结账,成功\r\n"));
    upload(qs("b.dat"), qs("无效,李四,结账,成功\r\n2008-4-14 10:05:12,李四,结账,成功\r\n"));
    import();
    EXPECT_EQ(rowsOf(qs("a")), (QStringList{qs("2008-04-11 10:05:12|张三|结账|成功"),
                                            qs("2008-04-13 10:05:12|张三|反结账|成功")}));
    EXPECT_EQ(rowsOf(qs("b")), QStringList{qs("2008-04-14 10:05:12|李四|结账|成功")});
    EXPECT_EQ(shownTexts(), QStringList{Refused});
    const QStringList log = dailyLog();
    ASSERT_EQ(log.size(), 4) << log.join(u'\n').toStdString();
    const char* expected[][2] = {
        {"a.dat", "第1行"}, {"a.dat", "第3行"}, {"a.dat", "第4行"}, {"b.dat", "第1行"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(log[i].contains(qs(expected[i][0])) && log[i].contains(qs(expected[i][1])))
            << log[i].toStdString();
    }
    EXPECT_TRUE(log[2].contains(qs("refused by rule"))) << log[2].toStdString();
}

TEST_F(LogImportTest, ARefusedDeleteKeepsTheClientsRowsAndSkipsItsFile) {
    store(qs("a"), qs("2001-01-01 00:00:00"), qs("旧"), qs("a 的旧行"));
    execAdmin(qs("CREATE TRIGGER keep_a BEFORE DELETE ON TBL_Log WHEN OLD.LOG_GuestName = 'a' "
                 "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    upload(qs("a.dat"), qs("2008-4-10 10:05:12,张三,结账,成功\r\n"));
    upload(qs("b.dat"), qs("2008-4-10 10:05:12,李四,结账,成功\r\n"));
    import();
    EXPECT_EQ(rowsOf(qs("a")), QStringList{qs("2001-01-01 00:00:00|旧|a 的旧行|成功")});
    EXPECT_EQ(rowsOf(qs("b")).size(), 1);
    EXPECT_EQ(shownTexts(), QStringList{Refused});
}

TEST_F(LogImportTest, AFileThatCannotBeReadEndsTheImportWithItsClientUntouched) {
    store(qs("a"), qs("2001-01-01 00:00:00"), qs("旧"), qs("a 的旧行"));
    upload(qs("b.dat"), qs("2008-4-10 10:05:12,李四,结账,成功\r\n"));
    // A file that opens but fails on its first read, whoever runs the test.
    QDir().mkpath(file(qs("upload")));
    ASSERT_TRUE(QFile::link(qs("/proc/self/mem"), file(qs("upload/a.dat"))));
    import();
    EXPECT_EQ(rowsOf(qs("a")), QStringList{qs("2001-01-01 00:00:00|旧|a 的旧行|成功")});
    EXPECT_TRUE(rowsOf(qs("b")).isEmpty());
    EXPECT_EQ(shownTexts(), QStringList{InternalError});
}

TEST_F(LogImportTest, AClientFileNamedInGbkIsImportedUnderItsChineseName) {
    const QByteArray gbk = TextCodec::toAnsi(qs("A客户.dat"));
    ASSERT_FALSE(QUtf8StringView(gbk).isValidUtf8()) << "the name is no UTF-8";
    uploadNamed(gbk, qs("2008-4-10 10:05:12,张三,结账,成功\r\n2008-4-11 10:05:12,张三,反结账,成功\r\n"));
    upload(qs("乙客户.dat"), qs("2008-4-12 10:05:12,李四,结账,成功\r\n"));
    import();
    EXPECT_EQ(rowsOf(qs("A客户")), (QStringList{qs("2008-04-10 10:05:12|张三|结账|成功"),
                                                qs("2008-04-11 10:05:12|张三|反结账|成功")}));
    EXPECT_EQ(rowsOf(qs("乙客户")).size(), 1);
    EXPECT_TRUE(seams->messages->shown.isEmpty()) << shownTexts().join(u'|').toStdString();
    // Imported again, the rows are replaced, not added.
    import();
    EXPECT_EQ(rowsOf(qs("A客户")).size(), 2);
}

TEST_F(LogImportTest, AClientFileWhoseNameIsNoTextIsReportedAsAFileThatCannotBeRead) {
    // The folder is read in the order of its names' bytes: a.dat, the broken name, then 乙客户.dat.
    store(qs("乙客户"), qs("2001-01-01 00:00:00"), qs("旧"), qs("乙的旧行"));
    upload(qs("a.dat"), qs("2008-4-10 10:05:12,张三,结账,成功\r\n"));
    uploadNamed(QByteArray("\x80\x81.dat"), qs("2008-4-11 10:05:12,李四,结账,成功\r\n"));
    uploadNamed(TextCodec::toAnsi(qs("乙客户.dat")), qs("2008-4-12 10:05:12,王五,结账,成功\r\n"));
    import();
    EXPECT_EQ(rowsOf(qs("a")).size(), 1);
    EXPECT_EQ(rowsOf(qs("乙客户")), QStringList{qs("2001-01-01 00:00:00|旧|乙的旧行|成功")});
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(shownTexts(), QStringList{InternalError});
    const QStringList log = dailyLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(qs("upload"))) << log[0].toStdString();
}

TEST_F(LogImportTest, TheFilesOfOneClientNamedInUtf8AndInGbkBothCount) {
    store(qs("A客户"), qs("2001-01-01 00:00:00"), qs("旧"), qs("旧的操作"));
    const QByteArray gbk = TextCodec::toAnsi(qs("A客户.dat"));
    // Listed by their names' bytes: the GBK name (BF CD) before the UTF-8 one (E5 AE A2).
    uploadNamed(gbk, qs("2008-4-10 10:05:12,张三,结账,成功\r\n2008-4-11 10:05:12,张三,反结账,成功\r\n"));
    upload(qs("A客户.dat"), qs("2008-4-12 10:05:12,李四,结账,成功\r\n"));
    upload(qs("B客户.dat"), qs("2008-4-13 10:05:12,王五,结账,成功\r\n"));
    const QStringList both{qs("2008-04-10 10:05:12|张三|结账|成功"),
                           qs("2008-04-11 10:05:12|张三|反结账|成功"),
                           qs("2008-04-12 10:05:12|李四|结账|成功")};
    import();
    EXPECT_EQ(rowsOf(qs("A客户")), both);
    EXPECT_EQ(rowsOf(qs("B客户")).size(), 1);
    EXPECT_TRUE(seams->messages->shown.isEmpty()) << shownTexts().join(u'|').toStdString();
    const QStringList log = dailyLog();
    ASSERT_EQ(log.size(), 1) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log[0].contains(qs("A客户.dat（GB18030）")) && log[0].contains(qs("A客户.dat（UTF-8）")))
        << log[0].toStdString();

    const QStringList once = rows();
    import();
    EXPECT_EQ(rows(), once) << "imported again, the rows are the same";

    // A short line in either file leaves the client's rows as they were.
    upload(qs("A客户.dat"), qs("2008-4-14 10:05:12,李四,结账\r\n"));
    import();
    EXPECT_EQ(rowsOf(qs("A客户")), both);
    EXPECT_EQ(shownTexts(), QStringList{InternalError});
}

TEST_F(LogImportTest, AClientsFileWritesNoLinesOfItsOwnIntoTheDailyLog) {
    // A name and a date field that would each forge a line of the daily log if written as they are.
    const QString forged = qs("20091231 09:00:00       管理员已删除全部合同");
    const QString name = qs("甲\r\n") + forged + qs("\r\n乙.dat");
    upload(name, qs("昨天\r") + forged + qs("\x1b,张三,结账,成功\r\n2008-4-10 10:05:12,张三,结账,成功\r\n"));
    import();
    EXPECT_EQ(rowsOf(name.chopped(4)).size(), 1);
    QFile logFile(file(qs("Logs/20090610.log")));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QString written = TextCodec::fromAnsi(logFile.readAll());
    ASSERT_TRUE(written.endsWith(qs("\r\n")));
    const QStringList lines = written.chopped(2).split(qs("\r\n"));
    ASSERT_EQ(lines.size(), 1) << written.toStdString();
    const QString line = lines[0];
    EXPECT_TRUE(line.startsWith(qs("20090610 14:03:05       上机日志导入："))) << line.toStdString();
    EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n') || line.contains(QChar(0x1b)))
        << line.toStdString();
    EXPECT_TRUE(line.contains(qs("甲\\r\\n") + forged + qs("\\r\\n乙.dat"))) << line.toStdString();
    EXPECT_TRUE(line.contains(qs("昨天\\r") + forged + qs("\\x1B"))) << line.toStdString();
}

TEST_F(LogImportTest, ALineLongerThanAReadingBlockIsOneLine) {
    const QString op(3 << 19, u'长'); // 1.5 M characters, 3 MB in GB18030
    upload(qs("a.dat"), qs("2009-1-1 0:0:0,张三,") + op + qs(",成功\r\n2009-1-2 0:0:0,张三,结账,成功"));
    import();
    const QStringList stored = rowsOf(qs("a"));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0], qs("2009-01-01 00:00:00|张三|") + op + qs("|成功"));
    EXPECT_EQ(stored[1], qs("2009-01-02 00:00:00|张三|结账|成功"));
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

TEST_F(LogImportTest, LongFilesAreReadWholeAcrossTheirReadingBlocks) {
    // Far more than one block of the reader, Chinese on every line so that a block boundary falls
    // inside lines and characters alike.
    QString text;
    const int lines = 40000;
    for (int i = 1; i <= lines; ++i)
        text += qs("2009-1-1 0:0:0,用户%1,第%2次结账操作说明文字,成功\r\n").arg(i % 13).arg(i);
    upload(qs("long.dat"), text);
    import();
    const QStringList stored = rowsOf(qs("long"));
    ASSERT_EQ(stored.size(), lines);
    for (int i = 1; i <= lines; ++i)
        if (stored[i - 1] !=
            qs("2009-01-01 00:00:00|用户%1|第%2次结账操作说明文字|成功").arg(i % 13).arg(i)) {
            ADD_FAILURE() << "line " << i << ": " << stored[i - 1].toStdString();
            break;
        }
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

} // namespace
