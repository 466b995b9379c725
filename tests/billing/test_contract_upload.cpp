#include "test_contract_fixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace ContractTesting;

class ContractUpload : public ContractFixture {
protected:
    // The upload dialog as the archive's button opens it.
    frmConInfo* openDialog() {
        archive()->cmdAdd->click();
        settle();
        return frmConInfo::instance();
    }
    // Fills the dialog as the user does: the file through the chooser.
    frmConInfo* filled(const QString& number, const QString& customer, const QString& source) {
        frmConInfo* d = frmConInfo::instance() ? frmConInfo::instance() : openDialog();
        d->txtConNO->setText(number);
        d->txtCusName->setText(customer);
        seams->dialogs->fileAnswers = QStringList{source};
        d->cmdBrose->click();
        return d;
    }
    void confirm() {
        frmConInfo::instance()->cmdYes->click();
        settle();
    }
    // Every file of the Contracts folder, hidden ones included.
    QStringList storedFiles() const {
        return QDir(contracts()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    static QByteArray content(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
};

TEST_F(ContractUpload, AFreshFolderGetsItsContractsFolderAReadOnlyCopyAndARow) {
    ASSERT_FALSE(QFileInfo::exists(contracts()));
    const QString source = putPicture(qs("scans/扫描.JPG"), QSize(40, 30));
    frmContractManage* w = archive();
    filled(qs("Ab12"), qs("  甲公司 "), source);
    EXPECT_EQ(frmConInfo::instance()->txtPath->text(), source);
    confirm();

    EXPECT_EQ(boxes(), QStringList{qs("提示|合同上传成功")});
    EXPECT_EQ(seams->messages->shown[0].icon(), Seams::IconInformation);
    EXPECT_EQ(storedFiles(), QStringList{qs("Ab12.jpg")});
    EXPECT_EQ(content(stored(qs("Ab12.jpg"))), content(source));
    EXPECT_FALSE(writable(stored(qs("Ab12.jpg"))));
    EXPECT_TRUE(QFile::permissions(stored(qs("Ab12.jpg"))) & QFile::ReadOwner);
    EXPECT_EQ(queryAdmin(qs("SELECT CON_NO || '|' || CON_CustomerName || '|' || CON_Path || '|' || "
                            "CON_ContractDate FROM TBL_Contract_Mag")),
              QVariantList{qs("Ab12|甲公司|") + stored(qs("Ab12.jpg")) + qs("|2009-06-10")});
    // The archive lists it; the dialog is gone.
    EXPECT_EQ(listedNumbers(w), QStringList{qs("Ab12")});
    EXPECT_EQ(w->fpSpreadContr->text(frmContractManage::PathColumn, 1), stored(qs("Ab12.jpg")));
    EXPECT_EQ(frmConInfo::instance(), nullptr);
}

TEST_F(ContractUpload, AnArchiveOpenedAgainWhileTheDialogStaysOpenListsTheNewContract) {
    filled(qs("A1"), qs("甲"), putFile(qs("a.doc"), "x"));
    archive()->Unload();
    settle();
    ASSERT_EQ(ChildForm::Instance<frmContractManage>(), nullptr);
    frmContractManage* again = archive();
    EXPECT_TRUE(listedNumbers(again).isEmpty());
    confirm();
    EXPECT_EQ(listedNumbers(again), QStringList{qs("A1")});
}

TEST_F(ContractUpload, AWordDocumentIsStoredAsADocAndABlankNameAsEmpty) {
    const QString source = putFile(qs("scans/合同.docx"), "PK-word");
    filled(qs("9"), qs("   "), source);
    confirm();
    EXPECT_EQ(storedFiles(), QStringList{qs("9.doc")});
    EXPECT_EQ(queryAdmin(qs("SELECT CON_CustomerName FROM TBL_Contract_Mag")), QVariantList{QString()});
}

// A scan in another format would be filed under a name the archive opens in the wrong program.
TEST_F(ContractUpload, OnlyAJpgPictureOrAWordDocumentIsFiledAndNothingIsWrittenForAnotherSource) {
    const char* refused[] = {"scans/扫描.png", "scans/扫描.PNG", "scans/扫描.jpeg",
                             "scans/合同.pdf", "scans/合同",     "scans/a.jpg.pdf"};
    frmConInfo* d = openDialog();
    QApplication::setActiveWindow(d);
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        seams->messages->shown.clear();
        filled(qs("A1"), qs("甲"), putFile(qs(name), "scan"));
        d->txtConNO->setFocus();
        confirm();
        EXPECT_EQ(boxes(), QStringList{qs("警告|只能上传JPG图片或Word文档。")});
        EXPECT_EQ(seams->messages->shown.value(0).icon(), Seams::IconExclamation);
        EXPECT_EQ(seams->messages->shown.value(0).buttons(), Seams::OkOnly);
        ASSERT_EQ(frmConInfo::instance(), d);
        EXPECT_EQ(QApplication::focusWidget(), d->cmdBrose);
    }
    EXPECT_TRUE(filedNumbers().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(contracts()));

    const struct {
        const char* number;
        const char* source;
        const char* stored;
    } filed[] = {
        {"B1", "scans/b.Jpg", "B1.jpg"},
        {"B2", "scans/b.DOC", "B2.doc"},
        {"B3", "scans/b.DocX", "B3.doc"},
    };
    for (const auto& c : filed) {
        SCOPED_TRACE(c.source);
        seams->messages->shown.clear();
        filled(qs(c.number), qs("乙"), putFile(qs(c.source), c.number));
        confirm();
        EXPECT_EQ(boxes(), QStringList{qs("提示|合同上传成功")});
        EXPECT_EQ(content(stored(qs(c.stored))), QByteArray(c.number));
    }
    EXPECT_EQ(storedFiles(), (QStringList{qs("B1.jpg"), qs("B2.doc"), qs("B3.doc")}));
    EXPECT_EQ(filedNumbers(), (QStringList{qs("B1"), qs("B2"), qs("B3")}));
}

TEST_F(ContractUpload, TheChecksInTheirOrder) {
    const QString source = putFile(qs("a.doc"), "x");
    const struct {
        const char* number;
        const char* customer;
        bool file;
        const char* box;
        int icon;
        const char* focus;
    } cases[] = {
        {"", "甲", true, "警告|合同编号不能为空", Seams::IconExclamation, "txtConNO"},
        {"A1", "", true, "警告|用户名不能为空", Seams::IconExclamation, "txtCusName"},
        {"A1", "甲", false, "警告|请选择要上传的合同扫描", Seams::IconInformation, "cmdBrose"},
        // Pasted text reaches the box untyped; it never reaches a path.
        {"../x", "甲", true, "警告|合同编号只能由字母和数字组成，最多8位", Seams::IconExclamation,
         "txtConNO"},
        {" ", "甲", true, "警告|合同编号只能由字母和数字组成，最多8位", Seams::IconExclamation, "txtConNO"},
        {"a/b", "甲", true, "警告|合同编号只能由字母和数字组成，最多8位", Seams::IconExclamation, "txtConNO"},
    };
    frmConInfo* d = openDialog();
    QApplication::setActiveWindow(d);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        seams->messages->shown.clear();
        filled(qs(c.number), qs(c.customer), c.file ? source : QString());
        confirm();
        EXPECT_EQ(boxes(), QStringList{qs(c.box)});
        EXPECT_EQ(seams->messages->shown.value(0).icon(), c.icon);
        EXPECT_EQ(seams->messages->shown.value(0).buttons(), Seams::OkOnly);
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                  qs(c.focus));
        EXPECT_EQ(frmConInfo::instance(), d);
    }
    EXPECT_TRUE(filedNumbers().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(contracts()));
    EXPECT_FALSE(QFileInfo::exists(file(qs("x.doc"))));
}

TEST_F(ContractUpload, AFiledNumberIsRefusedWhateverItsCaseAndNothingIsCopied) {
    fileRow(qs("AB1"), qs("甲"), stored(qs("AB1.doc")));
    const QString source = putFile(qs("a.doc"), "x");
    for (const char* number : {"AB1", "ab1"}) {
        seams->messages->shown.clear();
        filled(qs(number), qs("乙"), source);
        confirm();
        EXPECT_EQ(boxes(), QStringList{qs("提示|合同编号已经存在")}) << number;
        EXPECT_EQ(frmConInfo::instance()->txtConNO->text(), qs(number));
    }
    EXPECT_EQ(filedNumbers(), QStringList{qs("AB1")});
    EXPECT_TRUE(storedFiles().isEmpty());
}

TEST_F(ContractUpload, CancelOnTheOverwriteQuestionFilesTheRowAgainstTheCopyThatIsThere) {
    writeFile(qs("Contracts/A1.jpg"), "old");
    ASSERT_TRUE(writable(stored(qs("A1.jpg"))));
    const QString source = putPicture(qs("new.jpg"), QSize(8, 8));
    frmContractManage* w = archive();

    seams->messages->answers = {Seams::AnswerCancel};
    filled(qs("A1"), qs("甲"), source);
    confirm();
    EXPECT_EQ(boxes(),
              (QStringList{qs("提示|已经有一个同名的合同扫描,是否将其覆盖？"), qs("提示|合同上传成功")}));
    EXPECT_EQ(seams->messages->shown[0].buttons(), Seams::OkCancel);
    EXPECT_EQ(seams->messages->shown[0].icon(), Seams::IconInformation);
    // The copy that was there stays, read-only; the row names it.
    EXPECT_EQ(content(stored(qs("A1.jpg"))), QByteArray("old"));
    EXPECT_FALSE(writable(stored(qs("A1.jpg"))));
    EXPECT_EQ(storedFiles(), QStringList{qs("A1.jpg")});
    EXPECT_EQ(queryAdmin(qs("SELECT CON_NO || '|' || CON_Path FROM TBL_Contract_Mag")),
              QVariantList{qs("A1|") + stored(qs("A1.jpg"))});
    EXPECT_EQ(listedNumbers(w), QStringList{qs("A1")});
    EXPECT_EQ(frmConInfo::instance(), nullptr);
}

TEST_F(ContractUpload, TheOverwriteQuestionComesFirstAndOkOverwrites) {
    writeFile(qs("Contracts/A1.jpg"), "old");
    ModCommon::SetFileAttr(stored(qs("A1.jpg")), ModCommon::AttrReadOnly);
    const QString source = putPicture(qs("new.jpg"), QSize(8, 8));

    seams->messages->answers = {Seams::AnswerOk, Seams::AnswerOk};
    filled(qs("A1"), qs("甲"), source);
    confirm();
    EXPECT_EQ(boxes(),
              (QStringList{qs("提示|已经有一个同名的合同扫描,是否将其覆盖？"), qs("提示|合同上传成功")}));
    EXPECT_EQ(content(stored(qs("A1.jpg"))), content(source));
    EXPECT_FALSE(writable(stored(qs("A1.jpg"))));
    EXPECT_EQ(storedFiles(), QStringList{qs("A1.jpg")});
    EXPECT_EQ(filedNumbers(), QStringList{qs("A1")});
    EXPECT_EQ(frmConInfo::instance(), nullptr);
}

TEST_F(ContractUpload, AFailingInsertLeavesNoCopyAndKeepsAnOldFile) {
    execAdmin(
        qs("CREATE TRIGGER refuse BEFORE INSERT ON TBL_Contract_Mag BEGIN SELECT RAISE(ABORT, 'no'); END"));
    writeFile(qs("Contracts/B2.doc"), "old");
    const QString source = putFile(qs("new.doc"), "new");
    for (const char* number : {"A1", "B2"}) {
        SCOPED_TRACE(number);
        seams->messages->shown.clear();
        seams->messages->answers = {Seams::AnswerOk, Seams::AnswerOk};
        filled(qs(number), qs("甲"), source);
        confirm();
        EXPECT_EQ(boxes().last(), qs("提示信息|更新数据库失败。程序发生内部错误！"));
        EXPECT_FALSE(boxes().contains(qs("提示|合同上传成功")));
        EXPECT_EQ(storedFiles(), QStringList{qs("B2.doc")});
        EXPECT_EQ(content(stored(qs("B2.doc"))), QByteArray("old"));
        EXPECT_NE(frmConInfo::instance(), nullptr);
    }
    EXPECT_TRUE(filedNumbers().isEmpty());
}

// A kill or power cut after the row was committed but before the copy took its name leaves the
// staged copy; one before the commit leaves it without a row. Opening the archive sorts them out.
TEST_F(ContractUpload, TheArchiveFinishesAnInterruptedUploadAndDropsAnUnfiledOne) {
    writeFile(qs("Contracts/.staged-A1.jpg"), "scan of A1");
    writeFile(qs("Contracts/.staged-B2.doc"), "never filed");
    writeFile(qs("Contracts/.upload-Qx81ab"), "an older half-made copy");
    fileRow(qs("A1"), qs("甲"), stored(qs("A1.jpg")));
    frmContractManage* w = archive();
    EXPECT_EQ(storedFiles(), QStringList{qs("A1.jpg")});
    EXPECT_EQ(content(stored(qs("A1.jpg"))), QByteArray("scan of A1"));
    EXPECT_EQ(listedNumbers(w), QStringList{qs("A1")});
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ContractUpload, AnUploadFinishesEarlierOnesAndReplacesItsOwnLeftover) {
    archive();
    writeFile(qs("Contracts/.staged-A1.jpg"), "scan of A1");
    writeFile(qs("Contracts/.staged-B2.doc"), "left by a kill before its row");
    fileRow(qs("A1"), qs("甲"), stored(qs("A1.jpg")));
    filled(qs("B2"), qs("乙"), putFile(qs("b.doc"), "the new B2"));
    confirm();
    EXPECT_EQ(boxes(), QStringList{qs("提示|合同上传成功")});
    EXPECT_EQ(storedFiles(), (QStringList{qs("A1.jpg"), qs("B2.doc")}));
    EXPECT_EQ(content(stored(qs("A1.jpg"))), QByteArray("scan of A1"));
    EXPECT_EQ(content(stored(qs("B2.doc"))), QByteArray("the new B2"));
}

TEST_F(ContractUpload, ACopyThatCannotTakeItsNameUndoesItsRow) {
    // A folder of the stored name: the rename fails once the row is in.
    ASSERT_TRUE(QDir().mkpath(stored(qs("A1.jpg"))));
    filled(qs("A1"), qs("甲"), putFile(qs("a.jpg"), "scan"));
    confirm();
    EXPECT_EQ(boxes(), (QStringList{qs("提示|已经有一个同名的合同扫描,是否将其覆盖？"),
                                    qs("提示信息|程序发生内部错误！")}));
    EXPECT_TRUE(filedNumbers().isEmpty());
    EXPECT_EQ(storedFiles(), QStringList{});
    EXPECT_NE(frmConInfo::instance(), nullptr);
}

TEST_F(ContractUpload, AnUnreadableSourceIsAFailedCommand) {
    filled(qs("A1"), qs("甲"), file(qs("gone.jpg")));
    confirm();
    EXPECT_EQ(boxes(), QStringList{qs("提示信息|程序发生内部错误！")});
    EXPECT_TRUE(filedNumbers().isEmpty());
    EXPECT_TRUE(storedFiles().isEmpty());
    EXPECT_NE(frmConInfo::instance(), nullptr);
}

TEST_F(ContractUpload, ALinkInTheFolderIsNeverWrittenThrough) {
    ASSERT_TRUE(QDir().mkpath(contracts()));
    writeFile(qs("victim.txt"), "keep");
    ASSERT_TRUE(QFile::link(file(qs("victim.txt")), stored(qs("A1.doc"))));
    filled(qs("A1"), qs("甲"), putFile(qs("new.doc"), "new"));
    confirm();
    EXPECT_EQ(boxes(), QStringList{qs("提示信息|程序发生内部错误！")});
    EXPECT_EQ(content(file(qs("victim.txt"))), QByteArray("keep"));
    EXPECT_TRUE(filedNumbers().isEmpty());
}

// The chooser records what it was asked.
class RecordingDialogs : public TestSeams::ScriptedDialogs {
public:
    QStringList filters;
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override {
        filters << filter;
        return ScriptedDialogs::openFileName(parent, caption, folder, filter);
    }
};

TEST_F(ContractUpload, BrowseEmptiesThePathAndACancelledChooserLeavesItEmpty) {
    auto owned = std::make_unique<RecordingDialogs>();
    RecordingDialogs* dialogs = owned.get();
    Seams::setDialogs(std::move(owned));
    frmConInfo* d = openDialog();
    dialogs->fileAnswers = QStringList{qs("/scans/a.jpg")};
    d->cmdBrose->click();
    EXPECT_EQ(d->txtPath->text(), qs("/scans/a.jpg"));
    EXPECT_FALSE(d->txtPath->isEnabled());
    d->cmdBrose->click(); // cancelled
    EXPECT_EQ(d->txtPath->text(), QString());
    EXPECT_EQ(dialogs->filters, QStringList(2, qs("Image Files(*.jpg);;Micrsoft Word(*.Doc)")));
    d->txtConNO->setText(qs("A1"));
    d->txtCusName->setText(qs("甲"));
    confirm();
    EXPECT_EQ(boxes(), QStringList{qs("警告|请选择要上传的合同扫描")});
}

TEST_F(ContractUpload, TheNumberBoxTakesEightLettersAndDigitsAsTypedAndEscCloses) {
    frmConInfo* d = openDialog();
    QTest::keyClicks(d->txtConNO, qs("a-b/1. 2_c3d4e5"));
    EXPECT_EQ(d->txtConNO->text(), qs("ab12c3d4"));
    QTest::keyClicks(d->txtCusName, qs("Jia Co."));
    EXPECT_EQ(d->txtCusName->text(), qs("Jia Co."));
    // One dialog at a time: the button brings the open one forward.
    EXPECT_EQ(openDialog(), d);
    QTest::keyClick(d->txtCusName, Qt::Key_Return);
    settle();
    EXPECT_TRUE(seams->messages->shown.isEmpty());
    EXPECT_EQ(frmConInfo::instance(), d);
    QTest::keyClick(d->txtConNO, Qt::Key_Escape);
    settle();
    EXPECT_EQ(frmConInfo::instance(), nullptr);
    EXPECT_TRUE(filedNumbers().isEmpty());
}

TEST_F(ContractUpload, TabMovesOnFromTheNumberBoxInTheTabOrder) {
    frmConInfo* d = openDialog();
    d->txtConNO->setFocus();
    QTest::keyClick(d->txtConNO, Qt::Key_Tab);
    EXPECT_EQ(d->focusWidget(), d->txtCusName);
    EXPECT_EQ(d->txtConNO->text(), QString());
    QTest::keyClick(d->txtCusName, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(d->focusWidget(), d->txtConNO);
}

TEST_F(ContractUpload, FieldStaffCannotFileAContract) {
    frmContractManage* w = ChildForm::ShowForm<frmContractManage>();
    settle();
    frmConInfo* d = filled(qs("A1"), qs("甲"), putFile(qs("a.doc"), "x"));
    logOn(ClsUser::FieldStaff);
    confirm();
    EXPECT_TRUE(filedNumbers().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(contracts()));
    d->close();
    settle();
    w->Unload();
    settle();

    // Loaded for field staff, the button is off and its handler refuses as well. Deleting is
    // refused to them too, as the archive is; the other commands stay.
    w = ChildForm::ShowForm<frmContractManage>();
    settle();
    EXPECT_FALSE(w->cmdAdd->isEnabled());
    EXPECT_FALSE(w->cmdDel->isEnabled());
    EXPECT_TRUE(w->cmdDown->isEnabled());
    w->cmdAdd_Click();
    settle();
    EXPECT_EQ(frmConInfo::instance(), nullptr);
}

} // namespace
