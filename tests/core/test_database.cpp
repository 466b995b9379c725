#include "ProgramFolderFixture.h"
#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <limits>
#include <stdexcept>
#include <cmath>

namespace {

class DatabaseTest : public ProgramFolderFixture {
protected:
    QString todaysLog() const {
        QFile f(file(QStringLiteral("Logs/20090610.log")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return TextCodec::fromAnsi(f.readAll());
    }
};

TEST_F(DatabaseTest, OpeningTwiceKeepsTheOpenConnection) {
    EXPECT_TRUE(Database::OpenDatabase(QStringLiteral("Admin")));
    ConnectionPtr first = Database::SharedConnection();
    EXPECT_TRUE(Database::OpenDatabase(QStringLiteral("admin")));
    EXPECT_EQ(first, Database::SharedConnection());
    EXPECT_TRUE(first->isOpen());
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

TEST_F(DatabaseTest, ClosingTheSharedConnectionAffectsEveryCaller) {
    ConnectionPtr c = Database::GetConnect(QStringLiteral("Admin"));
    ASSERT_TRUE(c);
    Database::CloseConnect(c);
    EXPECT_FALSE(c);
    EXPECT_EQ(Database::OpenRecordset(QStringLiteral("SELECT * FROM TBL_Admin_User")), nullptr);
    EXPECT_TRUE(seams->messages->shown.isEmpty());
    ASSERT_TRUE(Database::OpenDatabase(QStringLiteral("Admin")));
    RecordsetPtr rs = Database::OpenRecordset(QStringLiteral("SELECT * FROM TBL_Admin_User"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 0);
}

TEST_F(DatabaseTest, MissingDatabaseIsAConnectionFailureAndCreatesNothing) {
    ASSERT_TRUE(QFile::remove(file(QStringLiteral("DB/Admin.zov"))));
    EXPECT_FALSE(Database::OpenDatabase(QStringLiteral("Admin")));
    EXPECT_EQ(Database::GetConnect(QStringLiteral("Admin")), nullptr);
    ASSERT_EQ(seams->messages->shown.size(), 2);
    EXPECT_EQ(seams->messages->shown[0].text, QStringLiteral("数据库连接错误。"));
    EXPECT_EQ(seams->messages->shown[0].style, 0);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("DB/Admin.zov"))));
}

TEST_F(DatabaseTest, AFileThatIsNoDatabaseIsAConnectionFailure) {
    QFile f(file(QStringLiteral("DB/Admin.zov")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_FALSE(Database::OpenDatabase(QStringLiteral("Admin")));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("数据库连接错误。")});
}

TEST_F(DatabaseTest, ExecuteOnConnectReopensOnTheDatabaseLastNamed) {
    ConnectionPtr c = Database::GetConnect(QStringLiteral("Admin"));
    ASSERT_TRUE(c);
    Database::CloseDatabase();
    ASSERT_FALSE(c->isOpen());
    EXPECT_EQ(
        Database::ExecuteOnConnect(QStringLiteral("INSERT INTO TBL_Kind (KND_ID, KND_Name) VALUES (?, ?)"), c,
                                   {7, QStringLiteral("行业")}),
        1);
    EXPECT_TRUE(c->isOpen());
    EXPECT_EQ(queryAdmin(QStringLiteral("SELECT KND_Name FROM TBL_Kind WHERE KND_ID = 7")),
              QVariantList{QStringLiteral("行业")});
}

TEST_F(DatabaseTest, FirstValueGivesTheNewKeyAfterAnInsert) {
    ConnectionPtr c = Database::GetConnect(QStringLiteral("Admin"));
    Database::ExecuteOnConnect(
        QStringLiteral("INSERT INTO TBL_Admin_User (USR_Name, USR_Auth) VALUES (?, 1)"), c,
        {QStringLiteral("a")});
    Database::ExecuteOnConnect(
        QStringLiteral("INSERT INTO TBL_Admin_User (USR_Name, USR_Auth) VALUES (?, 1)"), c,
        {QStringLiteral("b")});
    EXPECT_EQ(Database::GetFirstValue(QStringLiteral("SELECT last_insert_rowid()"), c).toString(),
              QStringLiteral("2"));
    // No row gives no value, a Null gives the empty text.
    EXPECT_FALSE(
        Database::GetFirstValue(QStringLiteral("SELECT USR_Id FROM TBL_Admin_User WHERE 0"), c).isValid());
    const QVariant null = Database::GetFirstValue(QStringLiteral("SELECT USR_Desc FROM TBL_Admin_User"), c);
    EXPECT_TRUE(null.isValid());
    EXPECT_EQ(null.toString(), QString());
}

// A save survives a kill or a power cut only while commits wait for the disk: the rollback journal
// and FULL synchronous writes, on the shared connection and on one of its own.
TEST_F(DatabaseTest, EveryConnectionKeepsTheRollbackJournalAndWaitsForTheDisk) {
    ASSERT_TRUE(Database::OpenDatabase(QStringLiteral("Admin")));
    QString path = file(QStringLiteral("DB/Admin.zov"));
    int kind = 0;
    ConnectionPtr own = Database::GetTemplateConnect(path, kind);
    ASSERT_TRUE(own);
    for (const ConnectionPtr& c : {Database::SharedConnection(), own}) {
        EXPECT_EQ(Database::GetFirstValue(QStringLiteral("PRAGMA journal_mode"), c),
                  QStringLiteral("delete"));
        EXPECT_EQ(Database::GetFirstValue(QStringLiteral("PRAGMA synchronous"), c), QStringLiteral("2"));
    }
    Database::CloseConnect(own);
}

TEST_F(DatabaseTest, TemplateConnectFillsInTheConfigurationDatabase) {
    QString path;
    int kind = 1;
    ConnectionPtr c = Database::GetTemplateConnect(path, kind);
    ASSERT_TRUE(c);
    EXPECT_EQ(QFileInfo(path).canonicalFilePath(),
              QFileInfo(file(QStringLiteral("DB/Config/Config.zov"))).canonicalFilePath());
    RecordsetPtr rs = Database::GetTemplateRecordSet(QStringLiteral("SELECT * FROM TBL_Config"), c);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->m_columns, (QStringList{QStringLiteral("CFG_IsSingle"), QStringLiteral("CFG_ServerPath")}));
    Database::CloseConnect(c);
    EXPECT_FALSE(Database::SharedConnection()->isOpen());
}

TEST_F(DatabaseTest, TemplateConnectFindsARelativePathInTheProgramFolder) {
    QTemporaryDir elsewhere;
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    QString path = QStringLiteral("db\\config\\Config.zov");
    int kind = 1;
    ConnectionPtr c = Database::GetTemplateConnect(path, kind);
    QDir::setCurrent(started);
    ASSERT_TRUE(c);
    RecordsetPtr rs = Database::GetTemplateRecordSet(QStringLiteral("SELECT * FROM TBL_Config"), c);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 1);
    Database::CloseConnect(c);
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

TEST_F(DatabaseTest, TemplateRoutinesLogTheirFailures) {
    QString path;
    int kind = 0; // the template database is named but never shipped
    EXPECT_EQ(Database::GetTemplateConnect(path, kind), nullptr);
    EXPECT_TRUE(path.endsWith(QStringLiteral("DB/Template/Template.zov")));
    ConnectionPtr c = Database::GetConnect(QStringLiteral("Admin"));
    EXPECT_EQ(Database::GetTemplateRecordSet(QStringLiteral("SELECT * FROM TBL_Missing"), c), nullptr);
    EXPECT_EQ(Database::GetFirstValue(QStringLiteral("SELECT * FROM TBL_Missing"), c).toString(), QString());
    const QStringList lines = todaysLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(
        QStringLiteral("20090610 14:03:05       2009-6-10 14:03:05   GetTemplateConnect    ")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("    数据库连接错误！")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("   GetTemplateRecordSet    ")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("   SELECT * FROM TBL_Missing")));
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

TEST_F(DatabaseTest, FailingStatementsShowTheInternalErrorBox) {
    ASSERT_TRUE(Database::OpenDatabase(QStringLiteral("Admin")));
    bool failed = false;
    EXPECT_EQ(Database::ExecuteSql(QStringLiteral("UPDATE TBL_Missing SET x = 1"), {}, &failed), 0);
    EXPECT_TRUE(failed);
    ConnectionPtr c = Database::SharedConnection();
    EXPECT_EQ(Database::ExecuteOnConnect(QStringLiteral("DELETE FROM TBL_Missing"), c), 0);
    EXPECT_EQ(shownTexts(), (QStringList{QStringLiteral("数据库操作时程序发生内部错误！"),
                                         QStringLiteral("更新数据库失败。程序发生内部错误！")}));
    // A statement on a closed shared connection is a failure of the same kind.
    Database::CloseDatabase();
    EXPECT_EQ(Database::ExecuteSql(QStringLiteral("DELETE FROM TBL_Kind")), 0);
    EXPECT_EQ(seams->messages->shown.size(), 3);
}

TEST_F(DatabaseTest, RowCountsAboveSixteenBitsAreExact) {
    ASSERT_TRUE(Database::OpenDatabase(QStringLiteral("Admin")));
    Database::ExecuteSql(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                       "INSERT INTO TBL_Kind (KND_ID, KND_Name) SELECT i, 'k' FROM n"));
    EXPECT_EQ(Database::ExecuteSql(QStringLiteral("UPDATE TBL_Kind SET KND_Name = ?"), {QStringLiteral("x")}),
              40000);
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

TEST_F(DatabaseTest, BoundValuesNeverBecomeStatementText) {
    ASSERT_TRUE(Database::OpenDatabase(QStringLiteral("Admin")));
    const QString hostile = QStringLiteral("x'); DELETE FROM TBL_Kind; --");
    EXPECT_EQ(Database::ExecuteSql(QStringLiteral("INSERT INTO TBL_Kind (KND_ID, KND_Name) VALUES (1, ?)"),
                                   {hostile}),
              1);
    RecordsetPtr rs = Database::OpenRecordset(
        QStringLiteral("SELECT KND_Name FROM TBL_Kind WHERE KND_Name = ?"), {hostile});
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 1);
}

TEST_F(DatabaseTest, ANumberThatIsNotFiniteIsNeverBound) {
    ASSERT_TRUE(Database::OpenDatabase(QStringLiteral("Admin")));
    ConnectionPtr c = Database::SharedConnection();
    for (const double value : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        SCOPED_TRACE(value);
        seams->messages->shown.clear();
        bool failed = false;
        EXPECT_EQ(
            Database::ExecuteOnConnect(
                QStringLiteral("INSERT INTO TBL_Income_Detail (DET_CusId, DET_Year, DET_Month, DET_Fare) "
                               "VALUES (1, 2008, 1, ?)"),
                c, {value}, &failed),
            0);
        EXPECT_TRUE(failed);
        EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("更新数据库失败。程序发生内部错误！")});
        // Nor by the forward-only reader, whose statement may write too.
        EXPECT_FALSE(Database::ForEachRow(
            QStringLiteral("INSERT INTO TBL_Income_Detail (DET_CusId, DET_Year, DET_Month, DET_Fare) "
                           "VALUES (1, 2008, 2, ?)"),
            {value}, [](const Database::Row&) { return true; }, c));
    }
    EXPECT_EQ(Database::GetFirstValue(QStringLiteral("SELECT count(*) FROM TBL_Income_Detail"), c),
              QStringLiteral("0"));
}

TEST_F(DatabaseTest, ForEachRowHandsOverEveryRowInOrderAndStopsWhenAsked) {
    ASSERT_TRUE(Database::OpenDatabase(QStringLiteral("Admin")));
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(
            Database::ExecuteSql(QStringLiteral("INSERT INTO TBL_Kind (KND_ID, KND_Name) VALUES (?, ?)"),
                                 {i, QStringLiteral("行业%1").arg(i)}),
            1);
    QStringList seen;
    EXPECT_TRUE(Database::ForEachRow(
        QStringLiteral("SELECT KND_Name FROM TBL_Kind WHERE KND_ID >= ? ORDER BY KND_ID"), {2},
        [&](const Database::Row& row) {
            seen << row.text(0);
            return true;
        }));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("行业2"), QStringLiteral("行业3"), QStringLiteral("行业4"),
                                 QStringLiteral("行业5")}));
    int visits = 0;
    EXPECT_TRUE(Database::ForEachRow(QStringLiteral("SELECT KND_ID FROM TBL_Kind"), {},
                                     [&](const Database::Row&) { return ++visits < 2; }));
    EXPECT_EQ(visits, 2);
}

TEST_F(DatabaseTest, ForEachRowThatCannotRunIsLoggedAndShowsNothing) {
    ASSERT_TRUE(Database::OpenDatabase(QStringLiteral("Admin")));
    int visits = 0;
    EXPECT_FALSE(Database::ForEachRow(QStringLiteral("SELECT nothing FROM TBL_Missing"), {},
                                      [&](const Database::Row&) { return ++visits > 0; }));
    EXPECT_EQ(visits, 0);
    EXPECT_TRUE(seams->messages->shown.isEmpty());
    EXPECT_TRUE(todaysLog().contains(QStringLiteral("ForEachRow"))) << todaysLog().toStdString();
}

// Every kind of stored value reaches a reader as Qt SQL hands it over, whichever accessor reads it.
TEST_F(DatabaseTest, ForEachRowReadsEveryKindOfValueAsQtSqlDoes) {
    ASSERT_TRUE(Database::OpenDatabase(QStringLiteral("Admin")));
    const char* const values[] = {"NULL",
                                  "42",
                                  "-7",
                                  "9007199254740993", // beyond a double's whole numbers
                                  "9223372036854775807",
                                  "2.5",
                                  "3.0",
                                  "1e300",
                                  "'行业'",
                                  "''",
                                  "'12'",
                                  "' 12 '",
                                  "'2.5'",
                                  "'a' || char(0) || 'b'",
                                  "'𠀀'",
                                  "x'00ff'"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        const QString statement =
            QStringLiteral("SELECT ") + QString::fromUtf8(value) + QStringLiteral(" AS v");
        const RecordsetPtr rs = Database::OpenRecordset(statement);
        ASSERT_TRUE(rs);
        ASSERT_EQ(rs->RecordCount(), 1);
        const QVariant qt = rs->Value(0, 0);
        int visits = 0;
        EXPECT_TRUE(Database::ForEachRow(statement, {}, [&](const Database::Row& row) {
            ++visits;
            EXPECT_EQ(row.count(), 1);
            EXPECT_EQ(row.name(0), QStringLiteral("v"));
            EXPECT_EQ(row.columnIndex(QStringLiteral("V")), 0);
            const QVariant v = row.value(0);
            EXPECT_EQ(v.typeId(), qt.typeId());
            EXPECT_EQ(v.isNull(), qt.isNull());
            EXPECT_EQ(v, qt);
            EXPECT_EQ(row.value(QStringLiteral("v")), qt);
            EXPECT_EQ(row.isNull(0), qt.isNull());
            EXPECT_EQ(row.text(0), qt.toString());
            EXPECT_EQ(row.text(0).isNull(), qt.toString().isNull());
            bool ok = false, qtOk = false;
            EXPECT_EQ(row.integer(0, &ok), qt.toLongLong(&qtOk));
            EXPECT_EQ(ok, qtOk);
            EXPECT_EQ(row.real(0, &ok), qt.toDouble(&qtOk));
            EXPECT_EQ(ok, qtOk);
            // Only a text hands over its bytes.
            const QUtf8StringView bytes = row.utf8(0);
            if (qt.typeId() == QMetaType::QString && !qt.isNull())
                EXPECT_EQ(QByteArray(bytes.data(), bytes.size()), qt.toString().toUtf8());
            else
                EXPECT_TRUE(bytes.isNull());
            // A column beyond the last is nothing.
            EXPECT_FALSE(row.value(1).isValid());
            EXPECT_TRUE(row.isNull(1));
            EXPECT_TRUE(row.text(1).isNull());
            EXPECT_FALSE(row.value(QStringLiteral("none")).isValid());
            return true;
        }));
        EXPECT_EQ(visits, 1);
    }
}

// A value is bound as Qt SQL binds it, so a statement finds the same rows whichever way it runs.
TEST_F(DatabaseTest, ForEachRowBindsEveryKindOfValueAsQtSqlDoes) {
    ASSERT_TRUE(Database::OpenDatabase(QStringLiteral("Admin")));
    const QVariantList values{QVariant(),
                              QString(),
                              QStringLiteral(""),
                              QStringLiteral("行业's"),
                              7,
                              -1,
                              (qlonglong(1) << 40) + 5,
                              std::numeric_limits<qlonglong>::min(),
                              4000000000u,
                              2.5,
                              true,
                              QDate(2009, 6, 10),
                              QDate(),
                              QDateTime(QDate(2009, 6, 10), QTime(14, 3, 5)),
                              QTime(14, 3, 5),
                              QByteArray("\0x", 2),
                              QByteArray()};
    const QString statement = QStringLiteral("SELECT typeof(?), ?");
    for (const QVariant& value : values) {
        SCOPED_TRACE(value.typeName() ? value.typeName() : "invalid");
        const RecordsetPtr rs = Database::OpenRecordset(statement, {value, value});
        ASSERT_TRUE(rs);
        ASSERT_EQ(rs->RecordCount(), 1);
        bool visited = false;
        EXPECT_TRUE(Database::ForEachRow(statement, {value, value}, [&](const Database::Row& row) {
            visited = true;
            EXPECT_EQ(row.value(0), rs->Value(0, 0));
            EXPECT_EQ(row.value(1), rs->Value(0, 1));
            EXPECT_EQ(row.value(1).typeId(), rs->Value(0, 1).typeId());
            return true;
        }));
        EXPECT_TRUE(visited);
    }
}

// Keys are 64-bit numbers to SQLite: one beyond 32 bits is found by a bound key and read back whole.
TEST_F(DatabaseTest, ForEachRowFindsAndReadsKeysBeyondThirtyTwoBits) {
    ASSERT_TRUE(Database::OpenDatabase(QStringLiteral("Admin")));
    const qlonglong key = (qlonglong(1) << 40) + 5;
    ASSERT_EQ(Database::ExecuteSql(QStringLiteral("INSERT INTO TBL_Kind (KND_ID, KND_Name) VALUES (?, ?)"),
                                   {key, QStringLiteral("远")}),
              1);
    QStringList seen;
    EXPECT_TRUE(Database::ForEachRow(QStringLiteral("SELECT KND_ID, KND_Name FROM TBL_Kind WHERE KND_ID = ?"),
                                     {key}, [&](const Database::Row& row) {
                                         bool ok = false;
                                         EXPECT_EQ(row.integer(0, &ok), key);
                                         EXPECT_TRUE(ok);
                                         seen << row.text(0) << row.text(1);
                                         return true;
                                     }));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1099511627781"), QStringLiteral("远")}));
}

// What Qt SQL refuses, the reader refuses too: each is one log line in the usual form, no box, and
// no statement runs in part.
TEST_F(DatabaseTest, ForEachRowRefusesWhatQtSqlRefusesAndLogsIt) {
    ASSERT_TRUE(Database::OpenDatabase(QStringLiteral("Admin")));
    for (int i = 1; i <= 3; ++i)
        Database::ExecuteSql(QStringLiteral("INSERT INTO TBL_Kind (KND_ID, KND_Name) VALUES (?, 'k')"), {i});
    struct Case {
        const char* what;
        QString statement;
        QVariantList values;
        int visits; // rows handed over before the failure
    };
    const Case cases[] = {
        {"no such table", QStringLiteral("SELECT nothing FROM TBL_Missing"), {}, 0},
        {"a value too few", QStringLiteral("SELECT KND_ID FROM TBL_Kind WHERE KND_ID = ?"), {}, 0},
        {"a value too many", QStringLiteral("SELECT KND_ID FROM TBL_Kind WHERE KND_ID = ?"), {1, 2}, 0},
        {"two statements", QStringLiteral("SELECT KND_ID FROM TBL_Kind; DELETE FROM TBL_Kind"), {}, 0},
        {"no statement", QStringLiteral("  "), {}, 0},
        {"a row that cannot be read",
         QStringLiteral("SELECT CASE WHEN KND_ID < 3 THEN KND_ID ELSE abs(-9223372036854775807 - 1) END "
                        "FROM TBL_Kind ORDER BY KND_ID"),
         {},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file(QStringLiteral("Logs/20090610.log")));
        EXPECT_EQ(Database::OpenRecordset(c.statement, c.values), nullptr) << "Qt SQL refuses it as well";
        int visits = 0;
        EXPECT_FALSE(Database::ForEachRow(c.statement, c.values, [&](const Database::Row&) {
            ++visits;
            return true;
        }));
        EXPECT_EQ(visits, c.visits);
        const QStringList lines = todaysLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith(
            QStringLiteral("20090610 14:03:05       2009-6-10 14:03:05   ForEachRow    ")))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral("   ") + c.statement)) << lines[0].toStdString();
    }
    EXPECT_TRUE(seams->messages->shown.isEmpty());
    EXPECT_EQ(queryAdmin(QStringLiteral("SELECT count(*) FROM TBL_Kind")), QVariantList{3});
    // A closed connection is a failure of the same kind.
    Database::CloseDatabase();
    QFile::remove(file(QStringLiteral("Logs/20090610.log")));
    EXPECT_FALSE(
        Database::ForEachRow(QStringLiteral("SELECT 1"), {}, [](const Database::Row&) { return true; }));
    EXPECT_TRUE(todaysLog().contains(QStringLiteral("   ForEachRow    ")));
}

// A reader's statement ends with the reading, however the reading ends: the visitor throwing, or
// closing the connection under it. The file is free again afterwards, for a writer of its own.
TEST_F(DatabaseTest, ForEachRowLeavesNothingOpenWhenItsVisitorThrowsOrClosesTheConnection) {
    ASSERT_TRUE(Database::OpenDatabase(QStringLiteral("Admin")));
    for (int i = 1; i <= 3; ++i)
        Database::ExecuteSql(QStringLiteral("INSERT INTO TBL_Kind (KND_ID, KND_Name) VALUES (?, 'k')"), {i});
    const QString all = QStringLiteral("SELECT KND_ID FROM TBL_Kind ORDER BY KND_ID");
    const auto fileIsFree = [&] {
        QString path = file(QStringLiteral("DB/Admin.zov"));
        int kind = 0;
        ConnectionPtr own = Database::GetTemplateConnect(path, kind);
        if (!own) return false;
        // A write waits for no reader left on the shared connection.
        const bool free =
            Database::ExecuteOnConnect(QStringLiteral("DELETE FROM TBL_Kind WHERE KND_ID = 3"), own) == 1;
        Database::CloseConnect(own);
        return free;
    };
    int visits = 0;
    EXPECT_THROW(Database::ForEachRow(all, {},
                                      [&](const Database::Row&) -> bool {
                                          if (++visits == 2) throw std::runtime_error("visitor");
                                          return true;
                                      }),
                 std::runtime_error);
    EXPECT_EQ(visits, 2);
    EXPECT_TRUE(Database::SharedConnection()->isOpen());
    EXPECT_TRUE(fileIsFree());

    visits = 0;
    EXPECT_FALSE(Database::ForEachRow(all, {}, [&](const Database::Row&) {
        ++visits;
        Database::CloseDatabase();
        return true;
    }));
    EXPECT_EQ(visits, 1);
    EXPECT_TRUE(todaysLog().contains(QStringLiteral("   ForEachRow    ")));
    EXPECT_TRUE(seams->messages->shown.isEmpty());
    ASSERT_TRUE(Database::OpenDatabase(QStringLiteral("Admin")));
    EXPECT_EQ(queryAdmin(QStringLiteral("SELECT count(*) FROM TBL_Kind")), QVariantList{2});
}

TEST_F(DatabaseTest, TransactionRollsBackWhenTheWorkFails) {
    ConnectionPtr c = Database::GetConnect(QStringLiteral("Admin"));
    EXPECT_FALSE(Database::InTransaction(c, [&] {
        Database::ExecuteOnConnect(QStringLiteral("INSERT INTO TBL_Kind (KND_ID, KND_Name) VALUES (1, 'a')"),
                                   c);
        return false;
    }));
    EXPECT_TRUE(Database::InTransaction(c, [&] {
        return Database::ExecuteOnConnect(
                   QStringLiteral("INSERT INTO TBL_Kind (KND_ID, KND_Name) VALUES (2, 'b')"), c) == 1;
    }));
    EXPECT_EQ(queryAdmin(QStringLiteral("SELECT KND_ID FROM TBL_Kind")), QVariantList{2});
}

// The schema the console ships: every business table with its key columns where callers read by position.
TEST_F(DatabaseTest, ShippedSchemaHoldsEveryTable) {
    const QVariantList tables = queryAdmin(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'TBL%' ORDER BY name"));
    QStringList names;
    for (const QVariant& t : tables)
        names << t.toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("TBL_Accountant_Stat"), QStringLiteral("TBL_Admin_User"),
                                  QStringLiteral("TBL_Contract_Mag"), QStringLiteral("TBL_For_Com_Detail"),
                                  QStringLiteral("TBL_For_Com_Flow"), QStringLiteral("TBL_Income_Basic"),
                                  QStringLiteral("TBL_Income_Detail"), QStringLiteral("TBL_Kind"),
                                  QStringLiteral("TBL_Log"), QStringLiteral("TBL_ProxyCompInfo")}));
    QStringList userColumns;
    for (const QVariant& c :
         queryAdmin(QStringLiteral("SELECT name FROM pragma_table_info('TBL_Admin_User')")))
        userColumns << c.toString();
    EXPECT_EQ(userColumns,
              (QStringList{QStringLiteral("USR_Id"), QStringLiteral("USR_Name"), QStringLiteral("USR_Pwd"),
                           QStringLiteral("USR_Auth"), QStringLiteral("USR_Desc"),
                           QStringLiteral("USR_Default"), QStringLiteral("USR_Display")}));
    EXPECT_EQ(queryAdmin(QStringLiteral("SELECT count(*) FROM pragma_table_info('TBL_For_Com_Detail')")),
              QVariantList{116});
    EXPECT_EQ(queryAdmin(QStringLiteral("SELECT count(*) FROM pragma_table_info('TBL_For_Com_Flow')")),
              QVariantList{203});
}

TEST(DatabaseLike, ContainingTakesWildcardsLiterally) {
    EXPECT_EQ(Database::LikeContaining(QStringLiteral("公司")), QStringLiteral("%公司%"));
    EXPECT_EQ(Database::LikeContaining(QStringLiteral("100%_a\\b")), QStringLiteral("%100\\%\\_a\\\\b%"));
}

TEST(DatabaseSetupTest, AnExistingFileIsNeverTouched) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("DB/Config")));
    QFile f(dir.path() + QStringLiteral("/DB/Admin.zov"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kept");
    f.close();
    ASSERT_TRUE(DatabaseSetup::createDatabases(dir.path()));
    QFile again(dir.path() + QStringLiteral("/DB/Admin.zov"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("kept"));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/DB/Config/Config.zov")));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/DB/Config/Config.zov.partial")));
}

} // namespace
