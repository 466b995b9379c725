// Files other than the database that a window needs and cannot use: the scan chosen for an upload,
// the layouts and workbook templates of the record sheets. The window says so, keeps what the user
// typed, leaves every stored file and row alone, and goes on working.

#include "Faults.h"
#include "Skips.h"
#include "core/Database.h"
#include "frame/frmLoading.h"
#include "sheet/frmPrintPreview.h"
#include "test_faults_fixture.h"

#include <QPointer>
#include <QSqlDriver>
#include <sqlite3.h>
#include <unistd.h>

namespace {

using namespace FaultTesting;

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// ---- the scan of an upload ----

enum class SourceFault { Vanished, Folder, DanglingLink, NoPermission, LargerThanTheRoomLeft };

struct SourceCase {
    const char* what;
    SourceFault fault;
};

class UnreadableUpload : public ConsoleFixture, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(UnreadableUpload, IsAnInternalErrorThatFilesNothingAndTheDialogStaysForAnotherFile) {
    const SourceCase c = GetParam();
    QString source = file(qs("scans/合同.jpg"));
    std::unique_ptr<Faults::Injected> full;
    switch (c.fault) {
    case SourceFault::Vanished:
        writeFile(qs("scans/合同.jpg"), QByteArray("a scan")); // chosen, then gone before OK
        break;
    case SourceFault::Folder:
        ASSERT_TRUE(QDir().mkpath(source));
        break;
    case SourceFault::DanglingLink:
        ASSERT_TRUE(QDir().mkpath(file(qs("scans"))));
        ASSERT_TRUE(QFile::link(file(qs("scans/gone.jpg")), source));
        break;
    case SourceFault::NoPermission:
        writeFile(qs("scans/合同.jpg"), QByteArray("a scan"));
        QFile::setPermissions(source, QFileDevice::Permissions());
        if (QFile f(source); f.open(QIODevice::ReadOnly))
            GTEST_SKIP() << Skips::AsRoot << "this account reads through permissions";
        break;
    case SourceFault::LargerThanTheRoomLeft:
        writeFile(qs("scans/合同.jpg"), QByteArray(16 * int(Faults::DiskFullBytes), 'x'));
        break;
    }
    const QStringList before = dump();
    const QStringList stored = filesIn(qs("Contracts"));

    QPointer<frmConInfo> d = upload(qs("C002"), qs("丁公司"), source);
    ASSERT_TRUE(d);
    if (c.fault == SourceFault::Vanished) {
        ASSERT_TRUE(QFile::remove(source));
    }
    if (c.fault == SourceFault::LargerThanTheRoomLeft)
        full = std::make_unique<Faults::Injected>(Faults::DatabaseFault::DiskFull, adminFile());
    seams->messages->shown.clear();
    d->cmdYes->click();
    settle();
    full.reset();

    EXPECT_EQ(boxes(), QStringList{qs("提示信息|程序发生内部错误！")});
    ASSERT_EQ(frmConInfo::instance(), d.data());
    EXPECT_EQ(d->txtConNO->text(), qs("C002"));
    EXPECT_EQ(d->txtCusName->text(), qs("丁公司"));
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(filesIn(qs("Contracts")), stored) << "nothing is filed, no part of a copy is left";

    // Another file, and the same dialog files the contract.
    const QString readable = putPicture(qs("scans/另一份.jpg"));
    seams->messages->shown.clear();
    seams->dialogs->fileAnswers = QStringList{readable};
    d->cmdBrose->click();
    d->cmdYes->click();
    settle();
    EXPECT_EQ(boxes(), QStringList{qs("提示|合同上传成功")});
    EXPECT_EQ(queryAdmin(qs("SELECT CON_NO FROM TBL_Contract_Mag ORDER BY rowid")),
              (QVariantList{qs("C001"), qs("C002")}));
    EXPECT_EQ(bytesOf(file(qs("Contracts/C002.jpg"))), bytesOf(readable));
}

INSTANTIATE_TEST_SUITE_P(
    EveryReason, UnreadableUpload,
    ::testing::Values(SourceCase{"Vanished", SourceFault::Vanished},
                      SourceCase{"Folder", SourceFault::Folder},
                      SourceCase{"DanglingLink", SourceFault::DanglingLink},
                      SourceCase{"NoPermission", SourceFault::NoPermission},
                      SourceCase{"LargerThanTheRoomLeft", SourceFault::LargerThanTheRoomLeft}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.what); });

// ---- the clients' log files of the log window's import ----

enum class LogFileFault { Vanished, Folder, DanglingLink, NoPermission, Unreadable };

struct LogFileCase {
    const char* what;
    LogFileFault fault;
};

// The SQL function that takes the broken client's file away, as another program would while the
// import runs: after the folder was listed, before the file is read.
void removeFileNamedByUserData(sqlite3_context* context, int, sqlite3_value**) {
    QFile::remove(*static_cast<const QString*>(sqlite3_user_data(context)));
    sqlite3_result_null(context);
}

class UnreadableLogFile : public ConsoleFixture, public ::testing::WithParamInterface<LogFileCase> {
protected:
    static QByteArray lineOf(const char* user) {
        return TextCodec::toAnsi(qs("2009-6-1 9:00:00,") + qs(user) + qs(",结账,成功\r\n"));
    }
    int storedRows() { return queryAdmin(qs("SELECT count(*) FROM TBL_Log")).value(0).toInt(); }
    // The rows the window lists, up to its first empty one (it shows a page of rows at least).
    static int listedRows(frmLookLog* w) {
        int r = 0;
        while (r < w->fpSpread1->maxRows() && !w->fpSpread1->text(1, r + 1).isEmpty())
            ++r;
        return r;
    }
};

// Clients a, b and c are imported in this order; b's file is the broken one. The import never
// takes a client's rows away without the lines of its file.
TEST_P(UnreadableLogFile, KeepsTheClientsEarlierRowsAndTheNextOpeningImportsIt) {
    const LogFileCase c = GetParam();
    writeFile(qs("upload/a.dat"), lineOf("甲的新会计"));
    writeFile(qs("upload/c.dat"), lineOf("丙的新会计"));
    const QString broken = file(qs("upload/b.dat"));
    QString vanishing;
    switch (c.fault) {
    case LogFileFault::Vanished: {
        writeFile(qs("upload/b.dat"), lineOf("乙的新会计"));
        vanishing = broken;
        // The import works on the shared connection as it finds it: open, with a rule that removes
        // b's file once a's first row is in.
        ASSERT_TRUE(Database::OpenDatabase(qs("Admin")));
        const QVariant handle = Database::SharedConnection()->database().driver()->handle();
        ASSERT_EQ(qstrcmp(handle.typeName(), "sqlite3*"), 0);
        sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
        ASSERT_EQ(sqlite3_create_function(db, "vanish", 0, SQLITE_UTF8, &vanishing, removeFileNamedByUserData,
                                          nullptr, nullptr),
                  SQLITE_OK);
        QSqlQuery rule(Database::SharedConnection()->database());
        ASSERT_TRUE(rule.exec(qs("CREATE TEMP TRIGGER vanish_b AFTER INSERT ON main.TBL_Log "
                                 "WHEN NEW.LOG_GuestName = 'a' BEGIN SELECT vanish(); END")));
        break;
    }
    case LogFileFault::Folder:
        ASSERT_TRUE(QDir().mkpath(broken));
        break;
    case LogFileFault::DanglingLink:
        ASSERT_TRUE(QFile::link(file(qs("upload/gone.txt")), broken));
        break;
    case LogFileFault::NoPermission:
        writeFile(qs("upload/b.dat"), lineOf("乙的新会计"));
        QFile::setPermissions(broken, QFileDevice::Permissions());
        if (QFile f(broken); f.open(QIODevice::ReadOnly))
            GTEST_SKIP() << Skips::AsRoot << "this account reads through permissions";
        break;
    case LogFileFault::Unreadable:
        // A file that opens but fails on its first read, whoever runs the test.
        ASSERT_TRUE(QFile::link(qs("/proc/self/mem"), broken));
        break;
    }
    const QVariantList bBefore = logRowsOf(qs("b"));
    const QVariantList cBefore = logRowsOf(qs("c"));
    ASSERT_EQ(bBefore, QVariantList{qs("b的会计|结账")});

    seams->messages->shown.clear();
    frmLookLog* w = openLog();
    ASSERT_TRUE(w) << "the window opens whatever its import met";
    // A file that is listed and cannot be read ends the import there; an entry that is no file (a
    // folder, a link to nothing) is no client's log, as if the client had left none.
    const bool listed = c.fault != LogFileFault::Folder && c.fault != LogFileFault::DanglingLink;
    EXPECT_EQ(boxes(), listed ? QStringList{qs("提示信息|程序发生内部错误！")} : QStringList());
    EXPECT_EQ(logRowsOf(qs("a")), QVariantList{qs("甲的新会计|结账")})
        << "the clients before it are imported";
    EXPECT_EQ(logRowsOf(qs("b")), bBefore);
    EXPECT_EQ(logRowsOf(qs("c")), listed ? cBefore : QVariantList{qs("丙的新会计|结账")});
    EXPECT_EQ(listedRows(w), storedRows()) << "the window lists what is stored";
    EXPECT_EQ(dump().last(), qs("integrity|ok"));

    // The file put right, the next opening imports every client.
    closeLog();
    Database::CloseDatabase(); // and with it the rule that took the file away
    if (c.fault == LogFileFault::Folder) {
        ASSERT_TRUE(QDir(broken).removeRecursively());
    }
    QFile::setPermissions(broken, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(broken);
    writeFile(qs("upload/b.dat"), lineOf("乙的新会计"));
    seams->messages->shown.clear();
    w = openLog();
    ASSERT_TRUE(w);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(logRowsOf(qs("b")), QVariantList{qs("乙的新会计|结账")});
    EXPECT_EQ(logRowsOf(qs("c")), QVariantList{qs("丙的新会计|结账")});
    EXPECT_EQ(listedRows(w), storedRows());
}

INSTANTIATE_TEST_SUITE_P(EveryReason, UnreadableLogFile,
                         ::testing::Values(LogFileCase{"Vanished", LogFileFault::Vanished},
                                           LogFileCase{"Folder", LogFileFault::Folder},
                                           LogFileCase{"DanglingLink", LogFileFault::DanglingLink},
                                           LogFileCase{"NoPermission", LogFileFault::NoPermission},
                                           LogFileCase{"Unreadable", LogFileFault::Unreadable}),
                         [](const ::testing::TestParamInfo<LogFileCase>& info) {
                             return std::string(info.param.what);
                         });

// ---- the layouts and templates of the printouts and copies ----

enum class Damage { Missing, Empty, Truncated, Folder, Text };

QString damageName(Damage d) {
    const char* names[] = {"Missing", "Empty", "Truncated", "Folder", "Text"};
    return qs(names[int(d)]);
}

// Breaks a template file in place of the whole one.
void damage(const QString& path, Damage how) {
    const QByteArray whole = bytesOf(path);
    ASSERT_TRUE(QFile::remove(path));
    const auto put = [&](const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    switch (how) {
    case Damage::Missing:
        return;
    case Damage::Empty:
        return put(QByteArray());
    case Damage::Truncated:
        return put(whole.left(whole.size() / 2));
    case Damage::Folder:
        ASSERT_TRUE(QDir().mkpath(path));
        return;
    case Damage::Text:
        return put(QByteArray("打印格式\r\n").repeated(50));
    }
}

// Puts the whole template back in place of a broken one.
void repair(const QString& path, const QString& whole) {
    QFileInfo(path).isDir() ? void(QDir(path).removeRecursively()) : void(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(whole, path));
}

QMap<QString, QByteArray> filesOf(const QString& folder) {
    QMap<QString, QByteArray> out;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        out[name] = bytesOf(folder + u'/' + name);
    return out;
}

// ---- the record sheets ----

enum class Output { ErrandPreview, ErrandCopy, ProcessPreview, ProcessCopy };

struct TemplateCase {
    Output output;
    Damage damage;
};

QString outputName(Output o) {
    const char* names[] = {"ErrandPreview", "ErrandCopy", "ProcessPreview", "ProcessCopy"};
    return qs(names[int(o)]);
}

class BrokenTemplate : public ConsoleFixture, public ::testing::WithParamInterface<TemplateCase> {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        shipTemplates({qs("wqb1.ss6"), qs("wqb1.dat"), qs("wqb2.ss6"), qs("wqb2.dat")});
        seams->dialogs->onExec = [this](QDialog*) {
            ++dialogsRun; // the preview is the only dialog these outputs show
            return 0;
        };
    }

    static bool isErrand(Output o) { return o == Output::ErrandPreview || o == Output::ErrandCopy; }
    static bool isCopy(Output o) { return o == Output::ErrandCopy || o == Output::ProcessCopy; }
    static QString templateName(Output o) {
        return qs(isErrand(o) ? "wqb2" : "wqb1") + qs(isCopy(o) ? ".dat" : ".ss6");
    }

    // A record typed into the editor of the output's kind, not saved yet.
    RecordEditorForm* typedRecord(Output o) {
        if (isErrand(o)) {
            auto* e = openNewRecord<frmComDetail>(C::ErrandKind);
            if (!e) return nullptr;
            edit(e->fpSpread4, 1, 2, qs("戊公司"));
            edit(e->fpSpread1, 6, 3, qs("备注"));
            return e;
        }
        auto* e = openNewRecord<frmComFlow>(C::ProcessKind);
        if (!e) return nullptr;
        edit(e->fpSpread1, 1, 1, qs("戊公司"));
        edit(e->fpSpread3, 7, 5, qs("小钱"));
        return e;
    }
    static void run(RecordEditorForm* e, Output o) {
        switch (o) {
        case Output::ErrandPreview:
            static_cast<frmComDetail*>(e)->Command1_Click();
            break;
        case Output::ErrandCopy:
            static_cast<frmComDetail*>(e)->btnCopExcel_Click();
            break;
        case Output::ProcessPreview:
            static_cast<frmComFlow*>(e)->btnPrint_Click();
            break;
        case Output::ProcessCopy:
            static_cast<frmComFlow*>(e)->btnCopExcel_Click();
            break;
        }
        settle();
    }

    int dialogsRun = 0;
};

TEST_P(BrokenTemplate, IsReportedOnceAndTheRecordOnScreenCanStillBeSaved) {
    const TemplateCase c = GetParam();
    const QString broken = file(qs("Dat/") + templateName(c.output));
    ASSERT_NO_FATAL_FAILURE(damage(broken, c.damage));
    const QMap<QString, QByteArray> dat = filesOf(file(qs("Dat")));

    RecordEditorForm* e = typedRecord(c.output);
    ASSERT_TRUE(e);
    const QStringList typed = e->GetGridValues();
    const QStringList before = dump();
    seams->messages->shown.clear();
    run(e, c.output);

    ASSERT_EQ(seams->messages->shown.size(), 1) << boxes().join(u'\n').toStdString();
    const TestSeams::ShownBox box = seams->messages->shown[0];
    EXPECT_EQ(box.title, qs("提示信息"));
    if (isCopy(c.output)) {
        EXPECT_TRUE(box.text.startsWith(qs("错误号:"))) << box.text.toStdString();
        EXPECT_GT(box.text.section(qs("错误描述:"), 1).size(), 0) << box.text.toStdString();
        EXPECT_TRUE(seams->launcher->documents.isEmpty());
        EXPECT_TRUE(QDir(file(qs("导出"))).entryList(QDir::Files).isEmpty()) << "no copy is left behind";
    } else {
        EXPECT_EQ(box.text, qs("打印格式文件“Dat\\") + templateName(c.output) +
                                qs("”不存在或无法读取，不能打印预览。"));
        EXPECT_EQ(dialogsRun, 0) << "no preview of a sheet without its layout";
    }
    EXPECT_FALSE(frmLoading::instance() && frmLoading::instance()->isVisible())
        << "the export notice is gone";

    // Nothing but the window's own box: the record stays on screen, unsaved, as typed.
    EXPECT_EQ(e->GetGridValues(), typed);
    EXPECT_TRUE(e->IsChanged);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(filesOf(file(qs("Dat"))), dat) << "the templates are never written";

    seams->messages->shown.clear();
    e->btnSave_Click();
    EXPECT_EQ(boxes(), QStringList{qs(isErrand(c.output) ? "提示信息|保存成功" : "提示信息|保存数据成功 ")});
    const char* count = isErrand(c.output)
                            ? "SELECT count(*) FROM TBL_For_Com_Detail WHERE FCD_CompanyName = ?"
                            : "SELECT count(*) FROM TBL_For_Com_Flow WHERE FCF_CompanyName = ?";
    EXPECT_EQ(queryAdmin(qs(count), {qs("戊公司")}).value(0).toInt(), 1);
}

std::vector<TemplateCase> everyTemplateCase() {
    std::vector<TemplateCase> cases;
    for (Output o : {Output::ErrandPreview, Output::ErrandCopy, Output::ProcessPreview, Output::ProcessCopy})
        for (Damage d : {Damage::Missing, Damage::Empty, Damage::Truncated, Damage::Folder, Damage::Text})
            cases.push_back({o, d});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    EveryOutput, BrokenTemplate, ::testing::ValuesIn(everyTemplateCase()),
    [](const ::testing::TestParamInfo<TemplateCase>& info) {
        return (outputName(info.param.output) + u'_' + damageName(info.param.damage)).toStdString();
    });

// ---- the receipts statement and the handover sheet's copy ----

enum class FeeOrHandoverOutput { ReceiptStatement, HandoverCopy };

struct OtherTemplateCase {
    FeeOrHandoverOutput output;
    Damage damage;
};

QString otherOutputName(FeeOrHandoverOutput o) {
    return qs(o == FeeOrHandoverOutput::ReceiptStatement ? "ReceiptStatement" : "HandoverCopy");
}

class BrokenStatementOrHandoverTemplate : public ConsoleFixture,
                                          public ::testing::WithParamInterface<OtherTemplateCase> {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        shipTemplates({qs("dgkhskmxb.dat"), qs("ReadKJJJD.DAT")});
    }
    static QString templateName(FeeOrHandoverOutput o) {
        return qs(o == FeeOrHandoverOutput::ReceiptStatement ? "dgkhskmxb.dat" : "ReadKJJJD.DAT");
    }
    QStringList exported() const { return QDir(file(qs("导出"))).entryList(QDir::Files); }
    // The templates' bytes; the workbook import's own log beside them is no template.
    QMap<QString, QByteArray> templates() const {
        QMap<QString, QByteArray> out = filesOf(file(qs("Dat")));
        out.remove(qs("log.txt"));
        return out;
    }
};

// The output says so in the window's words, shows or opens nothing, writes no template and leaves
// what is on screen to be saved or printed once the template is whole again.
TEST_P(BrokenStatementOrHandoverTemplate, IsTheWindowsMessageAndTheWindowGoesOnWorking) {
    const OtherTemplateCase c = GetParam();
    const QString path = file(qs("Dat/") + templateName(c.output));
    ASSERT_NO_FATAL_FAILURE(damage(path, c.damage));
    const QMap<QString, QByteArray> dat = templates();
    const QStringList before = dump();
    int previews = 0;
    const auto countPreview = [&](QDialog* d) {
        if (qobject_cast<frmPrintPreview*>(d)) ++previews;
        return 0;
    };

    if (c.output == FeeOrHandoverOutput::ReceiptStatement) {
        otherDialog = countPreview;
        whileLedgerOpen([&](frmGatherDetailed* l) {
            l->comYear->setCurrentIndex(l->comYear->findText(qs("2009")));
            edit(l->fpSpread1, 3, 5, qs("600"));
            seams->messages->shown.clear();
            l->cmdPrint->click();
            EXPECT_EQ(boxes(), QStringList{qs("提示信息|程序发生内部错误，请重新操作")});
            EXPECT_EQ(previews, 0);
            EXPECT_TRUE(l->isVisible());
            EXPECT_EQ(l->fpSpread1->text(3, 5), qs("600.00")) << "the typed month stays";
            EXPECT_EQ(dump(), before);
            EXPECT_EQ(templates(), dat) << "the templates are never written";

            repair(path, builtTemplate(templateName(c.output)));
            seams->messages->shown.clear();
            l->cmdPrint->click();
            EXPECT_EQ(previews, 1) << boxes().join(u'\n').toStdString();
            l->cmdSave->click();
            EXPECT_EQ(boxes(), QStringList{qs("提示信息|收款信息保存成功。")});
        });
        otherDialog = {};
        EXPECT_EQ(receipts(), (QVariantList{qs("2009-2:600.0"), qs("2009-5:600.0")}));
        return;
    }

    main->navigationLabel_Click(main->lblAccountTransOther);
    settle();
    auto* sheet = ChildForm::Instance<frmPrintAssociateLst>();
    ASSERT_TRUE(sheet);
    sheet->Worksheet->setText(2, 4, qs("戊公司"));
    seams->messages->shown.clear();
    sheet->cmdCopyData->click();
    settle();
    EXPECT_EQ(boxes(), QStringList{qs("提示信息|程序发生内部错误！")});
    EXPECT_TRUE(seams->launcher->documents.isEmpty());
    EXPECT_TRUE(exported().isEmpty()) << "no copy is left behind";
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(templates(), dat) << "the templates are never written";
    ASSERT_EQ(ChildForm::Instance<frmPrintAssociateLst>(), sheet);
    EXPECT_EQ(sheet->Worksheet->text(2, 4), qs("戊公司"));

    // The sheet still previews (beside it, not modal), and copies once the template is whole.
    sheet->cmdPrint->click();
    settle();
    frmPrintPreview* preview = main->findChild<frmPrintPreview*>();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->SheetPrint(), sheet->Worksheet);
    preview->close();
    repair(path, builtTemplate(templateName(c.output)));
    seams->messages->shown.clear();
    sheet->cmdCopyData->click();
    settle();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(seams->launcher->documents.size(), 1);
    EXPECT_EQ(exported().size(), 1);
}

std::vector<OtherTemplateCase> everyOtherTemplateCase() {
    std::vector<OtherTemplateCase> cases;
    for (FeeOrHandoverOutput o : {FeeOrHandoverOutput::ReceiptStatement, FeeOrHandoverOutput::HandoverCopy})
        for (Damage d : {Damage::Missing, Damage::Empty, Damage::Truncated, Damage::Folder, Damage::Text})
            cases.push_back({o, d});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    EveryOutput, BrokenStatementOrHandoverTemplate, ::testing::ValuesIn(everyOtherTemplateCase()),
    [](const ::testing::TestParamInfo<OtherTemplateCase>& info) {
        return (otherOutputName(info.param.output) + u'_' + damageName(info.param.damage)).toStdString();
    });

} // namespace
