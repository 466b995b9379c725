// Files other than the database that a window needs and cannot use: the scan chosen for an upload,
// the layouts and workbook templates of the record sheets. The window says so, keeps what the user
// typed, leaves every stored file and row alone, and goes on working.

#include "Faults.h"
#include "frame/frmLoading.h"
#include "test_faults_fixture.h"

#include <QPointer>
#include <unistd.h>

#ifndef ZOV_BUILT_DAT_DIR
#error "ZOV_BUILT_DAT_DIR names the Dat folder the build packs the templates into"
#endif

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
            GTEST_SKIP() << "this account reads through permissions";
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

// ---- the layouts and templates of the record sheets ----

enum class Output { ErrandPreview, ErrandCopy, ProcessPreview, ProcessCopy };
enum class Damage { Missing, Empty, Truncated, Folder, Text };

struct TemplateCase {
    Output output;
    Damage damage;
};

QString outputName(Output o) {
    const char* names[] = {"ErrandPreview", "ErrandCopy", "ProcessPreview", "ProcessCopy"};
    return qs(names[int(o)]);
}

QString damageName(Damage d) {
    const char* names[] = {"Missing", "Empty", "Truncated", "Folder", "Text"};
    return qs(names[int(d)]);
}

class BrokenTemplate : public ConsoleFixture, public ::testing::WithParamInterface<TemplateCase> {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(file(qs("Dat"))));
        for (const char* name : {"wqb1.ss6", "wqb1.dat", "wqb2.ss6", "wqb2.dat"})
            ASSERT_TRUE(QFile::copy(qs(ZOV_BUILT_DAT_DIR "/") + qs(name), file(qs("Dat/") + qs(name))))
                << name;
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

    void damage(const QString& path, Damage how) {
        const QByteArray whole = bytesOf(path);
        ASSERT_TRUE(QFile::remove(path));
        switch (how) {
        case Damage::Missing:
            return;
        case Damage::Empty:
            return writeFile(QDir(dir.path()).relativeFilePath(path), QByteArray());
        case Damage::Truncated:
            return writeFile(QDir(dir.path()).relativeFilePath(path), whole.left(whole.size() / 2));
        case Damage::Folder:
            ASSERT_TRUE(QDir().mkpath(path));
            return;
        case Damage::Text:
            return writeFile(QDir(dir.path()).relativeFilePath(path),
                             QByteArray("打印格式\r\n").repeated(50));
        }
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
    QMap<QString, QByteArray> dat;
    for (const QString& name : QDir(file(qs("Dat"))).entryList(QDir::Files))
        dat[name] = bytesOf(file(qs("Dat/") + name));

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
    QMap<QString, QByteArray> datAfter;
    for (const QString& name : QDir(file(qs("Dat"))).entryList(QDir::Files))
        datAfter[name] = bytesOf(file(qs("Dat/") + name));
    EXPECT_EQ(datAfter, dat) << "the templates are never written";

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

} // namespace
