// Every save of the console against every fault its database file meets: the window tells the user
// in its own words, what the user typed stays in the window, every earlier row stays as it was, and
// once the fault is gone the same window saves.

#include "admin/CompanyInfo.h"
#include "core/Database.h"
#include "core/TextCodec.h"
#include "fieldwork/ComFlowRecord.h"
#include "test_faults_fixture.h"

#include <QPointer>
#include <QSqlDriver>
#include <QTest>
#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <tuple>

namespace {

using namespace FaultTesting;
using Faults::DatabaseFault;

enum class SavePath {
    ErrandRecord,
    ProcessRecord,
    ContractUpload,
    UserAdd,
    UserEdit,
    CompanyInfo,
    ReceiptsLedger,
    FeeTerms
};

QString pathName(SavePath path) {
    const char* names[] = {"ErrandRecord", "ProcessRecord", "ContractUpload", "UserAdd",
                           "UserEdit",     "CompanyInfo",   "ReceiptsLedger", "FeeTerms"};
    return qs(names[int(path)]);
}

// What the user is told. A file that cannot be opened is a connection failure; a file that opens but
// takes no write fails the statement that writes.
QStringList failureBoxes(SavePath path, DatabaseFault fault) {
    const bool unopenable = fault == DatabaseFault::Missing || fault == DatabaseFault::NotADatabase;
    const QString connection = qs("Zov代理版管理端|数据库连接错误。");
    switch (path) {
    case SavePath::ErrandRecord:
    case SavePath::ProcessRecord:
        return {unopenable ? connection : qs("提示信息|数据库操作时程序发生内部错误！")};
    case SavePath::ContractUpload:
        return {unopenable ? connection : qs("提示信息|更新数据库失败。程序发生内部错误！")};
    case SavePath::UserAdd:
    case SavePath::UserEdit:
        // The name check reads the users first; what it could not read ends the command.
        if (unopenable) return {connection, qs("提示信息|程序发生内部错误！")};
        return {qs("提示信息|更新数据库失败。程序发生内部错误！")};
    case SavePath::CompanyInfo:
        // The wizard works on a connection of its own, whose failure only the log names.
        return {unopenable ? qs("提示信息|程序发生内部错误！")
                           : qs("提示信息|更新数据库失败。程序发生内部错误！")};
    case SavePath::ReceiptsLedger:
    case SavePath::FeeTerms:
        // The data layer's box of the refused statement, then the dialog's own.
        if (unopenable) return {connection};
        return {qs("提示信息|更新数据库失败。程序发生内部错误！"),
                qs(path == SavePath::ReceiptsLedger ? "提示信息|收款信息保存失败。"
                                                    : "提示信息|用户信息保存失败。")};
    }
    return {};
}

QStringList savedBoxes(SavePath path) {
    switch (path) {
    case SavePath::ErrandRecord:
        return {qs("提示信息|保存成功")};
    case SavePath::ProcessRecord:
        return {qs("提示信息|保存数据成功 ")};
    case SavePath::ContractUpload:
        return {qs("提示|合同上传成功")};
    case SavePath::UserAdd:
        return {qs("提示|用户添加成功！")};
    case SavePath::UserEdit:
        return {qs("提示|用户修改成功！")};
    case SavePath::CompanyInfo:
        return {}; // the logon window follows
    case SavePath::ReceiptsLedger:
        return {qs("提示信息|收款信息保存成功。")};
    case SavePath::FeeTerms:
        return {qs("提示信息|用户信息保存成功。")};
    }
    return {};
}

class DatabaseFaults : public ConsoleFixture,
                       public ::testing::WithParamInterface<std::tuple<SavePath, DatabaseFault>> {
protected:
    // Opens the window of the save, types the new data and runs `whileOpen` with the window open
    // (the user editor is modal: its script runs inside it).
    void open(SavePath path, const std::function<void()>& whileOpen) {
        switch (path) {
        case SavePath::ErrandRecord:
            errand = openNewRecord<frmComDetail>(C::ErrandKind);
            ASSERT_TRUE(errand);
            edit(errand->fpSpread4, 1, 2, qs("丙公司"));
            edit(errand->fpSpread1, 6, 1, qs("新的备注"));
            return whileOpen();
        case SavePath::ProcessRecord:
            process = openListedRecord<frmComFlow>(C::ProcessKind, ProcessKey);
            ASSERT_TRUE(process);
            edit(process->fpSpread1, 1, 2, qs("老张"));  // written by the first of its two updates
            edit(process->fpSpread3, 7, 32, qs("小钱")); // written by the second
            return whileOpen();
        case SavePath::ContractUpload:
            source = putPicture(qs("scans/新合同.jpg"));
            contract = upload(qs("C002"), qs("丁公司"), source);
            ASSERT_TRUE(contract);
            return whileOpen();
        case SavePath::UserAdd:
        case SavePath::UserEdit: {
            const bool add = path == SavePath::UserAdd;
            whileUserEditorOpen(add, staffId, [&](frmUserEdit* e) {
                editor = e;
                if (add) {
                    e->txtUsrName->setText(qs("小王"));
                    e->txtUsrPwd->setText(qs("wang123"));
                    e->cmbUsrAuth->setCurrentIndex(ClsUser::FieldStaff);
                }
                e->txtUsrDesc->setText(qs("新来的"));
                whileOpen();
                editor = nullptr;
            });
            return;
        }
        case SavePath::CompanyInfo: {
            wizard = new FrmConfig(false);
            wizard->setAttribute(Qt::WA_DeleteOnClose);
            wizard->show();
            const CompanyInfo::Texts texts = {qs("新代理公司"), qs("钱七"), qs("010-4444"),      qs("新地址"),
                                              qs("010-5555"),   qs(""),     qs("new@example.cn")};
            for (int f = 0; f < CompanyInfo::FieldCount; ++f)
                wizard->box(CompanyInfo::Field(f))->setText(texts[f]);
            // The postcode box takes only what is typed.
            QTest::keyClicks(wizard->txtPostNo, qs("100002"));
            return whileOpen();
        }
        case SavePath::ReceiptsLedger:
            whileLedgerOpen([&](frmGatherDetailed* l) {
                ledger = l;
                l->comYear->setCurrentIndex(l->comYear->findText(qs("2009")));
                edit(l->fpSpread1, 3, 2, qs("650")); // an update of a stored month
                edit(l->fpSpread1, 3, 4, qs("400")); // a month not stored yet
                whileOpen();
                ledger = nullptr;
            });
            return;
        case SavePath::FeeTerms:
            whileTermsEditorOpen([&](frmCusManage* e) {
                terms = e;
                e->comMethod->setCurrentIndex(0);
                e->txtMonthlyPay->setText(qs("250"));
                whileOpen();
                terms = nullptr;
            });
            return;
        }
    }

    void save(SavePath path) {
        switch (path) {
        case SavePath::ErrandRecord:
            errand->btnSave_Click();
            break;
        case SavePath::ProcessRecord:
            process->btnSave_Click();
            break;
        case SavePath::ContractUpload:
            contract->cmdYes->click();
            break;
        case SavePath::UserAdd:
        case SavePath::UserEdit:
            editor->cmdSave_Click();
            break;
        case SavePath::CompanyInfo:
            wizard->CmdSubmit_Click();
            break;
        case SavePath::ReceiptsLedger:
            ledger->cmdSave_Click();
            break;
        case SavePath::FeeTerms:
            terms->cmdSave_Click();
            break;
        }
        settle();
    }

    // The failed save left the window open with everything the user typed.
    void expectInputKept(SavePath path) {
        switch (path) {
        case SavePath::ErrandRecord:
            ASSERT_EQ(ChildForm::Instance<frmComDetail>(), errand.data());
            EXPECT_EQ(errand->fpSpread4->text(1, 2), qs("丙公司"));
            EXPECT_EQ(errand->fpSpread1->text(6, 1), qs("新的备注"));
            EXPECT_TRUE(errand->IsChanged);
            EXPECT_FALSE(errand->IsEditMode); // the next save still inserts
            break;
        case SavePath::ProcessRecord:
            ASSERT_EQ(ChildForm::Instance<frmComFlow>(), process.data());
            EXPECT_EQ(process->fpSpread1->text(1, 2), qs("老张"));
            EXPECT_EQ(process->fpSpread3->text(7, 32), qs("小钱"));
            EXPECT_TRUE(process->IsChanged);
            EXPECT_EQ(process->RecordId, ProcessKey);
            break;
        case SavePath::ContractUpload:
            ASSERT_EQ(frmConInfo::instance(), contract.data());
            EXPECT_EQ(contract->txtConNO->text(), qs("C002"));
            EXPECT_EQ(contract->txtCusName->text(), qs("丁公司"));
            EXPECT_EQ(contract->txtPath->text(), source);
            break;
        case SavePath::UserAdd:
        case SavePath::UserEdit:
            ASSERT_TRUE(editor);
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor->txtUsrDesc->text(), qs("新来的"));
            if (path == SavePath::UserAdd) {
                EXPECT_EQ(editor->txtUsrName->text(), qs("小王"));
            }
            break;
        case SavePath::CompanyInfo:
            ASSERT_TRUE(wizard);
            EXPECT_TRUE(wizard->isVisible());
            EXPECT_EQ(wizard->txtOrgName->text(), qs("新代理公司"));
            EXPECT_EQ(wizard->txtPostNo->text(), qs("100002"));
            break;
        case SavePath::ReceiptsLedger:
            ASSERT_TRUE(ledger);
            EXPECT_TRUE(ledger->isVisible());
            EXPECT_EQ(ledger->comYear->currentText(), qs("2009"));
            EXPECT_EQ(ledger->fpSpread1->text(3, 2), qs("650.00"));
            EXPECT_EQ(ledger->fpSpread1->text(3, 4), qs("400.00"));
            break;
        case SavePath::FeeTerms:
            ASSERT_TRUE(terms);
            EXPECT_TRUE(terms->isVisible());
            EXPECT_EQ(terms->comMethod->currentIndex(), 0);
            EXPECT_EQ(terms->txtMonthlyPay->text(), qs("250"));
            break;
        }
    }

    // The retried save wrote what the user typed, and only that.
    void expectStored(SavePath path) {
        switch (path) {
        case SavePath::ErrandRecord:
            EXPECT_EQ(
                queryAdmin(qs("SELECT FCD_CompanyName FROM TBL_For_Com_Detail ORDER BY FCD_AutoNumber")),
                (QVariantList{qs("甲公司"), qs("丙公司")}));
            break;
        case SavePath::ProcessRecord:
            EXPECT_EQ(queryAdmin(qs("SELECT FCF_CompanyName || '|' || FCF_ContactMan || '|' || "
                                    "FCF_TransacterOther FROM TBL_For_Com_Flow")),
                      QVariantList{qs("乙公司|老张|小钱")});
            break;
        case SavePath::ContractUpload: {
            EXPECT_EQ(queryAdmin(qs("SELECT CON_NO FROM TBL_Contract_Mag ORDER BY rowid")),
                      (QVariantList{qs("C001"), qs("C002")}));
            EXPECT_EQ(filesIn(qs("Contracts")), (QStringList{qs("C001.jpg"), qs("C002.jpg")}));
            QFile copy(file(qs("Contracts/C002.jpg"))), original(source);
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), original.readAll());
            EXPECT_FALSE(frmConInfo::instance());
            break;
        }
        case SavePath::UserAdd:
            EXPECT_EQ(
                queryAdmin(qs("SELECT USR_Name || '|' || USR_Auth || '|' || USR_Desc FROM TBL_Admin_User "
                              "ORDER BY USR_Id")),
                (QVariantList{qs("老板|1|主管"), qs("小李|2|外勤"), qs("小王|2|新来的")}));
            break;
        case SavePath::UserEdit:
            EXPECT_EQ(
                queryAdmin(qs("SELECT USR_Name || '|' || USR_Auth || '|' || USR_Desc FROM TBL_Admin_User "
                              "ORDER BY USR_Id")),
                (QVariantList{qs("老板|1|主管"), qs("小李|2|新来的")}));
            break;
        case SavePath::CompanyInfo:
            EXPECT_EQ(
                queryAdmin(qs("SELECT PROXY_CompName || '|' || PROXY_CompPostcode FROM TBL_ProxyCompInfo")),
                QVariantList{qs("新代理公司|100002")});
            EXPECT_FALSE(wizard);
            break;
        case SavePath::ReceiptsLedger:
            EXPECT_EQ(receipts(), (QVariantList{qs("2009-2:650.0"), qs("2009-4:400.0")}));
            break;
        case SavePath::FeeTerms:
            EXPECT_EQ(queryAdmin(
                          qs("SELECT CUS_PayMethod || '|' || CUS_MonthlyPay || '|' || CUS_ContractValidBegin "
                             "|| '|' || CUS_ContractValidEnd FROM TBL_Income_Basic")),
                      QVariantList{qs("1|250.0|2008-03-15|2010-03-15")});
            break;
        }
    }

    QPointer<frmComDetail> errand;
    QPointer<frmComFlow> process;
    QPointer<frmConInfo> contract;
    QString source;
    frmUserEdit* editor = nullptr;
    QPointer<FrmConfig> wizard;
    frmGatherDetailed* ledger = nullptr;
    frmCusManage* terms = nullptr;
};

TEST_P(DatabaseFaults, TheWindowSaysSoKeepsEarlierDataAndSavesOnceTheFaultIsGone) {
    const auto [path, fault] = GetParam();
    if (const QString why = Faults::Unsupported(fault, dir.path()); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QStringList before = dump();
    const QStringList contractFiles = filesIn(qs("Contracts"));
    ASSERT_EQ(before.last(), qs("integrity|ok"));

    QStringList failed, afterFault, filesAfterFault, saved;
    bool touched = false;
    open(path, [&] {
        seams->messages->shown.clear();
        {
            Faults::Injected injected(fault, adminFile());
            ASSERT_TRUE(injected.ok()) << injected.why().toStdString();
            save(path);
            failed = boxes();
            injected.lift();
            touched = injected.fileTouched();
        }
        expectInputKept(path);
        afterFault = dump();
        filesAfterFault = filesIn(qs("Contracts"));
        seams->messages->shown.clear();
        save(path);
        saved = boxes();
    });

    EXPECT_EQ(failed, failureBoxes(path, fault));
    EXPECT_FALSE(touched) << "the console wrote where the database was missing or changed the file";
    EXPECT_EQ(afterFault, before);
    EXPECT_EQ(filesAfterFault, contractFiles);
    EXPECT_EQ(saved, savedBoxes(path));
    expectStored(path);
    EXPECT_EQ(dump().last(), qs("integrity|ok"));
}

// The database may not grow past its present size, as on a disk that has just filled: the first of
// the two updates of a process record still fits, the second, which makes the record longer, does
// not. Nothing of the save stands.
TEST_F(ConsoleFixture, ADiskThatFillsBetweenTheTwoUpdatesOfAProcessRecordLeavesTheRecordWhole) {
    frmComFlow* process = openListedRecord<frmComFlow>(C::ProcessKind, ProcessKey);
    ASSERT_TRUE(process);
    const QString long48 = QString(48, QChar(u'长'));
    edit(process->fpSpread1, 1, 2, qs("老张")); // the first update's
    for (int step = 1; step <= 32; ++step) {
        edit(process->fpSpread3, 6, step, long48); // payers and handlers: the second update's
        edit(process->fpSpread3, 7, step, long48);
    }
    const QStringList before = dump();
    const QStringList typed = process->GetGridValues();

    // Only while the shared connection stays open: the save uses it as it finds it.
    ASSERT_TRUE(Database::OpenDatabase(qs("Admin")));
    QSqlQuery pages(Database::SharedConnection()->database());
    ASSERT_TRUE(pages.exec(qs("PRAGMA page_count")) && pages.next());
    const int pageCount = pages.value(0).toInt();
    ASSERT_TRUE(pages.exec(qs("PRAGMA max_page_count = %1").arg(pageCount)));
    pages.finish();
    // The ground of the test: the first update fits, the second does not.
    FieldRecordSql::Written first, second;
    Database::InTransaction(Database::SharedConnection(), [&] {
        first = FieldRecordSql::Execute(ComFlowRecord::GetUpdateSql1(ProcessKey, typed));
        second = FieldRecordSql::Execute(ComFlowRecord::GetUpdateSql2(ProcessKey, typed));
        return false;
    });
    ASSERT_FALSE(first.failed);
    ASSERT_EQ(first.rows, 1);
    ASSERT_TRUE(second.failed);
    seams->messages->shown.clear();

    process->btnSave_Click();
    settle();
    EXPECT_EQ(boxes(), QStringList{qs("提示信息|数据库操作时程序发生内部错误！")});
    EXPECT_EQ(dump(), before) << "the first update is rolled back with the second";
    EXPECT_EQ(process->GetGridValues(), typed);
    EXPECT_TRUE(process->IsChanged);

    // The save closed the connection and its limit with it: room again, and the save goes through.
    EXPECT_FALSE(Database::SharedConnection()->isOpen());
    seams->messages->shown.clear();
    process->btnSave_Click();
    EXPECT_EQ(boxes(), QStringList{qs("提示信息|保存数据成功 ")});
    EXPECT_EQ(queryAdmin(qs("SELECT FCF_ContactMan || '|' || FCF_TransacterOther FROM TBL_For_Com_Flow")),
              QVariantList{qs("老张|") + long48});
}

INSTANTIATE_TEST_SUITE_P(
    EverySave, DatabaseFaults,
    ::testing::Combine(::testing::Values(SavePath::ErrandRecord, SavePath::ProcessRecord,
                                         SavePath::ContractUpload, SavePath::UserAdd, SavePath::UserEdit,
                                         SavePath::CompanyInfo, SavePath::ReceiptsLedger, SavePath::FeeTerms),
                       Faults::EveryDatabaseFault()),
    [](const ::testing::TestParamInfo<DatabaseFaults::ParamType>& info) {
        return (pathName(std::get<0>(info.param)) + u'_' + Faults::Name(std::get<1>(info.param)))
            .toStdString();
    });

// ---- the log import, which the log window runs as it opens ----

// A disk that fills as the next write transaction of a connection commits: from then on no file of
// this process may grow past the size the database file has at that moment, so the pages the commit
// adds find no room, while the pages it writes over (and their rollback) fit.
class FullAtCommit {
public:
    FullAtCommit(const ConnectionPtr& connection, const QString& file) {
        const QVariant handle = connection->database().driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") != 0) return;
        s_file = file;
        s_armed = true;
        s_hit = false;
        sqlite3_commit_hook(*static_cast<sqlite3* const*>(handle.constData()), &FullAtCommit::commit, nullptr);
        m_ok = true;
    }
    ~FullAtCommit() { lift(); }
    FullAtCommit(const FullAtCommit&) = delete;
    FullAtCommit& operator=(const FullAtCommit&) = delete;

    bool ok() const { return m_ok; }
    // Whether a commit met the full disk.
    static bool hit() { return s_hit; }
    void lift() {
        if (!s_armed) return;
        s_armed = false;
        if (!s_hit) return;
        setrlimit(RLIMIT_FSIZE, &s_limit);
        std::signal(SIGXFSZ, s_xfsz ? s_xfsz : SIG_DFL);
    }

private:
    // Runs before the commit writes anything; the hook stays with the connection, idle once lifted.
    static int commit(void*) {
        if (!s_armed || s_hit) return 0;
        s_hit = true;
        getrlimit(RLIMIT_FSIZE, &s_limit);
        rlimit full = s_limit;
        full.rlim_cur = rlim_t(QFileInfo(s_file).size());
        s_xfsz = std::signal(SIGXFSZ, SIG_IGN); // the signal would end the process instead
        setrlimit(RLIMIT_FSIZE, &full);
        return 0;
    }
    bool m_ok = false;
    static inline QString s_file;
    static inline bool s_armed = false, s_hit = false;
    static inline rlimit s_limit{};
    static inline void (*s_xfsz)(int) = nullptr;
};

class LogImportFaults : public ConsoleFixture, public ::testing::WithParamInterface<DatabaseFault> {
protected:
    // A client's file of that many lines by the user, as the clients write it (GB18030, CR LF):
    // enough lines that the import makes the database file grow.
    static QByteArray clientFile(const QString& user, int lines) {
        QString text;
        for (int n = 1; n <= lines; ++n)
            text += qs("2009-6-%1 9:%2:00,").arg(1 + n % 28).arg(n % 60) + user + qs(",结账第%1次,成功\r\n").arg(n);
        return TextCodec::toAnsi(text);
    }
    static constexpr int Lines = 200;

    // The files of the upload folder with their bytes, named by the bytes the file system has: the
    // name of a file from Windows need not be UTF-8.
    QMap<QByteArray, QByteArray> uploads() const {
        QMap<QByteArray, QByteArray> out;
        for (const OfficeAutomation::FoundFile& found : OfficeAutomation::FindFiles(file(qs("upload")))) {
            QFile f(QString::fromUtf8(found.path));
            const bool read = QUtf8StringView(found.path).isValidUtf8() && f.open(QIODevice::ReadOnly);
            out.insert(found.name, read ? f.readAll() : QByteArray("unreadable"));
        }
        return out;
    }
    // A client's file named in GBK, as an archive made on Windows names it.
    static QByteArray gbkName(const QString& client) { return TextCodec::toAnsi(client + qs(".dat")); }
};

// What the user is told when the import meets the fault. A file that cannot be opened is a
// connection failure, for the import and again for the list the window reads; a file that opens
// but takes no write refuses the import.
QStringList importFailureBoxes(DatabaseFault fault) {
    const QString connection = qs("Zov代理版管理端|数据库连接错误。");
    if (fault == DatabaseFault::Missing || fault == DatabaseFault::NotADatabase) return {connection, connection};
    return {qs("提示信息|更新数据库失败。程序发生内部错误！")};
}

// Clients a and b have left new files, and a new client 丁 one named in GBK; c has none. Whatever the
// fault, every client's rows and the three files stay as they were, and the next opening once the
// fault is gone imports all three.
TEST_P(LogImportFaults, TheBoxComesEveryClientsRowsAndFilesStayAndTheNextOpeningImports) {
    const DatabaseFault fault = GetParam();
    if (const QString why = Faults::Unsupported(fault, dir.path()); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    writeFile(qs("upload/a.dat"), clientFile(qs("甲的新会计"), Lines));
    writeFile(qs("upload/b.dat"), clientFile(qs("乙的新会计"), Lines));
    writeFileNamed(qs("upload"), gbkName(qs("丁")), clientFile(qs("丁的新会计"), Lines));
    const QStringList before = dump();
    const QMap<QByteArray, QByteArray> files = uploads();
    ASSERT_EQ(files.size(), 3);
    ASSERT_EQ(before.last(), qs("integrity|ok"));

    QStringList failed;
    bool touched = false;
    seams->messages->shown.clear();
    if (fault == DatabaseFault::DiskFull) {
        // The import works on the shared connection as it finds it.
        ASSERT_TRUE(Database::OpenDatabase(qs("Admin")));
        FullAtCommit full(Database::SharedConnection(), adminFile());
        ASSERT_TRUE(full.ok());
        EXPECT_TRUE(openLog()) << "the window opens whatever its import met";
        failed = boxes();
        full.lift();
        EXPECT_TRUE(FullAtCommit::hit()) << "the import never committed";
    } else {
        Faults::Injected injected(fault, adminFile());
        ASSERT_TRUE(injected.ok()) << injected.why().toStdString();
        EXPECT_TRUE(openLog()) << "the window opens whatever its import met";
        failed = boxes();
        injected.lift();
        touched = injected.fileTouched();
    }
    closeLog();
    Database::CloseDatabase();

    EXPECT_EQ(failed, importFailureBoxes(fault));
    EXPECT_FALSE(touched) << "the console wrote where the database was missing or changed the file";
    EXPECT_EQ(dump(), before) << "no client's rows changed";
    EXPECT_EQ(uploads(), files) << "the clients' files stay for the next import";

    seams->messages->shown.clear();
    ASSERT_TRUE(openLog());
    EXPECT_EQ(boxes(), QStringList());
    for (const auto& [client, user] : {std::pair{qs("a"), qs("甲的新会计")}, std::pair{qs("b"), qs("乙的新会计")},
                                       std::pair{qs("丁"), qs("丁的新会计")}}) {
        const QVariantList rows = logRowsOf(client);
        ASSERT_EQ(rows.size(), Lines) << client.toStdString();
        EXPECT_EQ(rows.first(), QVariant(user + qs("|结账第1次")));
        EXPECT_EQ(rows.last(), QVariant(user + qs("|结账第%1次").arg(Lines)));
    }
    EXPECT_EQ(logRowsOf(qs("c")), QVariantList{qs("c的会计|结账")}) << "a client without a file keeps its rows";
    EXPECT_EQ(dump().last(), qs("integrity|ok"));
}

INSTANTIATE_TEST_SUITE_P(EveryFault, LogImportFaults, Faults::EveryDatabaseFault(), Faults::TestName);

} // namespace
