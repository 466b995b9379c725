#include "FakeOpener.h"
#include "test_contract_fixture.h"

#include "core/Database.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>

namespace {

using namespace ContractTesting;

class ContractArchive : public ContractFixture {
protected:
    frmContractManage* searched(const QString& number, const QString& customer) {
        frmContractManage* w = archive();
        w->txtCode->setText(number);
        w->txtCusmName->setText(customer);
        w->cmdSearch->click();
        settle();
        return w;
    }
    // Makes the row of the number the active one; false when it is not listed.
    bool select(frmContractManage* w, const QString& number) {
        for (int r = 1; r <= w->fpSpreadContr->maxRows(); ++r)
            if (w->fpSpreadContr->text(1, r) == number) {
                w->fpSpreadContr->setActiveCell(1, r);
                return true;
            }
        return false;
    }
    int rowOf(frmContractManage* w, const QString& number) {
        for (int r = 1; r <= w->fpSpreadContr->maxRows(); ++r)
            if (w->fpSpreadContr->text(1, r) == number) return r;
        return 0;
    }
    // A contract filed with its stored copy.
    QString fileWithCopy(const QString& number, const QString& customer, const QString& name) {
        const QString path = stored(name);
        writeFile(qs("Contracts/") + name, "copy");
        ModCommon::SetFileAttr(path, ModCommon::AttrReadOnly);
        fileRow(number, customer, path);
        return path;
    }
};

TEST_F(ContractArchive, TheLabelOpensTheListOfEveryContract) {
    fileRow(qs("B2"), qs("乙公司"), stored(qs("B2.doc")), qs("2009-06-02"));
    fileRow(qs("A1"), QString(), stored(qs("A1.jpg")));
    execAdmin(qs("UPDATE TBL_Contract_Mag SET CON_CustomerName = NULL WHERE CON_NO = 'A1'"));
    frmContractManage* w = archive();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), qs("合同管理"));
    EXPECT_EQ(tabs(), QStringList{qs("合同管理")});
    SpreadGrid* g = w->fpSpreadContr;
    EXPECT_EQ(g->maxCols(), 4);
    EXPECT_EQ(g->maxRows(), 23);
    const char* headers[] = {"编号", "客户名称", "扫描件路径", "签订日期"};
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(g->text(c, 0), qs(headers[c - 1]));
    EXPECT_TRUE(g->colHidden(3));
    EXPECT_FALSE(g->colHidden(2));
    EXPECT_DOUBLE_EQ(g->colWidth(2), 38.5);
    EXPECT_EQ(listedNumbers(w), (QStringList{qs("B2"), qs("A1")}));
    EXPECT_EQ(g->text(2, 1), qs("乙公司"));
    EXPECT_EQ(g->text(3, 1), stored(qs("B2.doc")));
    EXPECT_EQ(g->text(4, 1), qs("2009-06-02"));
    EXPECT_EQ(g->text(2, 2), QString());
    EXPECT_TRUE(w->cmdAdd->isEnabled());
    // A second click brings the same window forward.
    EXPECT_EQ(archive(), w);
    main->navigationLabel_Click(main->lblContractManagement);
    EXPECT_EQ(ChildForm::Instance<frmContractManage>(), w);
}

TEST_F(ContractArchive, UploadDatesInEveryStoredFormAreShownAsDatesAndOthersAsStored) {
    const struct {
        const char* number;
        const char* stored;
        const char* shown;
    } rows[] = {
        {"A1", "2009-06-02", "2009-06-02"},        {"A2", "2009-6-2", "2009-06-02"},
        {"A3", "2009/6/2 10:30:00", "2009-06-02"}, {"A4", "3/4/2010", "3/4/2010"},
        {"A5", "2009-6-31", "2009-6-31"},
    };
    for (const auto& r : rows)
        fileRow(qs(r.number), qs("甲公司"), stored(qs(r.number) + qs(".doc")), qs(r.stored));
    frmContractManage* w = archive();
    ASSERT_TRUE(w);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w->fpSpreadContr->text(frmContractManage::DateColumn, i + 1), qs(rows[i].shown))
            << rows[i].stored;
}
TEST_F(ContractArchive, FieldStaffCannotOpenItEvenWhereTheLabelIsReached) {
    logOn(ClsUser::FieldStaff);
    main->lblContractManagement->setEnabled(true);
    main->navigationLabel_Click(main->lblContractManagement);
    settle();
    EXPECT_EQ(ChildForm::Instance<frmContractManage>(), nullptr);
}

TEST_F(ContractArchive, TheListGrowsPastTwentyThreeRowsAndShrinksBack) {
    for (int i = 1; i <= 30; ++i)
        fileRow(qs("N") + QString::number(i), qs("多") + QString::number(i), QString());
    fileRow(qs("S1"), qs("少"), QString());
    frmContractManage* w = archive();
    EXPECT_EQ(w->fpSpreadContr->maxRows(), 31);
    EXPECT_EQ(w->fpSpreadContr->text(1, 31), qs("S1"));
    searched(QString(), qs("少"));
    EXPECT_EQ(w->fpSpreadContr->maxRows(), 23);
    EXPECT_EQ(listedNumbers(w), QStringList{qs("S1")});
    // Nothing of the longer list is left in the rows that stay.
    EXPECT_EQ(w->fpSpreadContr->text(2, 2), QString());
}

TEST_F(ContractArchive, EveryContractIsListedPastTheSixteenBitCounter) {
    execAdmin(qs("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 32768) "
                 "INSERT INTO TBL_Contract_Mag (CON_NO, CON_CustomerName) SELECT 'N' || x, '客户' FROM n"));
    frmContractManage* w = archive();
    EXPECT_EQ(w->fpSpreadContr->maxRows(), 32768);
    EXPECT_EQ(w->fpSpreadContr->text(1, 32768), qs("N32768"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ContractArchive, SearchCases) {
    fileRow(qs("AB1"), qs("北京甲公司"), QString());
    fileRow(qs("AB12"), qs("上海乙公司"), QString());
    fileRow(qs("C3"), qs("北京50%_丙"), QString());
    fileRow(qs("D4"), qs("北京5000丙"), QString());
    const struct {
        const char* number;
        const char* customer;
        QStringList listed;
    } cases[] = {
        {"AB1", "", {qs("AB1")}},     // the number exactly
        {"ab1", "", {qs("AB1")}},     // regardless of case
        {" AB12 ", "", {qs("AB12")}}, // blanks around it ignored
        {"", "北京", {qs("AB1"), qs("C3"), qs("D4")}},
        {"", " 公司 ", {qs("AB1"), qs("AB12")}},
        {"", "50%_", {qs("C3")}}, // "%" and "_" are themselves
        {"AB1", "上海", {}},      // both must hold
        {"AB12", "上海", {qs("AB12")}},
        {"X9", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + "/" + c.customer);
        frmContractManage* w = searched(qs(c.number), qs(c.customer));
        EXPECT_TRUE(seams->messages->shown.isEmpty());
        EXPECT_EQ(listedNumbers(w), c.listed);
        EXPECT_EQ(w->fpSpreadContr->maxRows(), 23);
    }
    // Both empty: refused, the list as it was.
    frmContractManage* w = searched(qs("AB1"), QString());
    searched(qs("  "), qs(" "));
    EXPECT_EQ(boxes(), QStringList{qs("警告|请输入检索条件！")});
    EXPECT_EQ(seams->messages->shown[0].icon(), Seams::IconExclamation);
    EXPECT_EQ(listedNumbers(w), QStringList{qs("AB1")});
    // Cancelling the search empties the boxes and lists everything.
    w->cmdCancelSel->click();
    EXPECT_EQ(w->txtCode->text(), QString());
    EXPECT_EQ(w->txtCusmName->text(), QString());
    EXPECT_EQ(listedNumbers(w).size(), 4);
}

TEST_F(ContractArchive, TheNumberBoxTakesOnlyLettersAndDigitsAsTyped) {
    frmContractManage* w = archive();
    QTest::keyClicks(w->txtCode, qs("a'b-1 %2"));
    EXPECT_EQ(w->txtCode->text(), qs("ab12"));
    // Tab is no character of the box: it moves on to the customer box.
    w->txtCode->setFocus();
    QTest::keyClick(w->txtCode, Qt::Key_Tab);
    EXPECT_EQ(w->focusWidget(), w->txtCusmName);
    EXPECT_EQ(w->txtCode->text(), qs("ab12"));
    EXPECT_EQ(w->txtCode->maxLength(), 30);
    EXPECT_EQ(w->txtCusmName->maxLength(), 30);
}

TEST_F(ContractArchive, DeleteAsksThenRemovesTheRowItsCopyAndRefills) {
    const QString a1 = fileWithCopy(qs("A1"), qs("甲"), qs("A1.jpg"));
    const QString b2 = fileWithCopy(qs("B2"), qs("乙"), qs("B2.doc"));
    frmContractManage* w = archive();
    ASSERT_TRUE(select(w, qs("B2")));

    seams->messages->answers = {Seams::AnswerCancel};
    w->cmdDel->click();
    EXPECT_EQ(boxes(), QStringList{qs("提示|确定要删除该合同吗？")});
    EXPECT_EQ(seams->messages->shown[0].buttons(), Seams::OkCancel);
    EXPECT_EQ(seams->messages->shown[0].icon(), Seams::IconInformation);
    EXPECT_EQ(filedNumbers().size(), 2);
    EXPECT_TRUE(QFileInfo::exists(b2));

    seams->messages->shown.clear();
    ASSERT_TRUE(select(w, qs("B2")));
    QTest::keyClick(w->txtCusmName, Qt::Key_F4);
    settle();
    EXPECT_EQ(boxes(), QStringList{qs("提示|确定要删除该合同吗？")});
    EXPECT_EQ(filedNumbers(), QStringList{qs("A1")});
    EXPECT_FALSE(QFileInfo::exists(b2));
    EXPECT_TRUE(QFileInfo::exists(a1));
    EXPECT_EQ(listedNumbers(w), QStringList{qs("A1")});

    // An empty row asks nothing.
    seams->messages->shown.clear();
    w->fpSpreadContr->setActiveCell(1, 5);
    w->cmdDel->click();
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

// Delete acts on the row the user highlighted with the mouse and the keys.
TEST_F(ContractArchive, DeleteActsOnTheHighlightedRow) {
    fileWithCopy(qs("A1"), qs("甲"), qs("A1.jpg"));
    fileWithCopy(qs("B2"), qs("乙"), qs("B2.doc"));
    fileWithCopy(qs("C3"), qs("丙"), qs("C3.doc"));
    frmContractManage* w = archive();
    const QStringList before = listedNumbers(w);
    ASSERT_EQ(before.size(), 3);
    QTableView* v = w->fpSpreadContr->view();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                      v->visualRect(w->fpSpreadContr->model()->index(2, 0)).center());
    QTest::keyClick(v, Qt::Key_Up);
    seams->messages->answers = {Seams::AnswerOk};
    QTest::keyClick(v, Qt::Key_F4);
    settle();
    EXPECT_EQ(listedNumbers(w), (QStringList{before[0], before[2]}));
}

TEST_F(ContractArchive, DeleteLeavesFilesOutsideTheFolderAndSkipsACopyAlreadyGone) {
    writeFile(qs("keep.doc"), "keep");
    fileRow(qs("X1"), qs("甲"), contracts() + qs("/../keep.doc"));
    fileRow(qs("X2"), qs("乙"), file(qs("keep.doc")));
    fileRow(qs("G1"), qs("丙"), stored(qs("G1.doc")));
    frmContractManage* w = archive();
    for (const char* number : {"X1", "X2", "G1"}) {
        ASSERT_TRUE(select(w, qs(number)));
        w->cmdDel->click();
    }
    EXPECT_EQ(boxes(), QStringList(3, qs("提示|确定要删除该合同吗？")));
    EXPECT_TRUE(filedNumbers().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(file(qs("keep.doc"))));
    EXPECT_TRUE(listedNumbers(w).isEmpty());
}

TEST_F(ContractArchive, AFailedDeleteKeepsTheCopyAndStillRefills) {
    const QString a1 = fileWithCopy(qs("A1"), qs("甲"), qs("A1.jpg"));
    frmContractManage* w = archive();
    execAdmin(
        qs("CREATE TRIGGER keep BEFORE DELETE ON TBL_Contract_Mag BEGIN SELECT RAISE(ABORT, 'no'); END"));
    fileRow(qs("B2"), qs("乙"), QString()); // filed since the list was filled
    ASSERT_TRUE(select(w, qs("A1")));
    w->cmdDel->click();
    EXPECT_EQ(boxes(),
              (QStringList{qs("提示|确定要删除该合同吗？"), qs("提示信息|数据库操作时程序发生内部错误！")}));
    EXPECT_TRUE(QFileInfo::exists(a1));
    EXPECT_EQ(listedNumbers(w), (QStringList{qs("A1"), qs("B2")}));
}

TEST_F(ContractArchive, ACopyThatCannotBeRemovedIsReportedAfterItsRowIsGone) {
    const QString a1 = fileWithCopy(qs("A1"), qs("甲"), qs("A1.doc"));
    frmContractManage* w = archive();
    // A folder where the copy should be cannot be removed as a file.
    QFile::remove(a1);
    ASSERT_TRUE(QDir().mkpath(a1 + qs("/inner")));
    ASSERT_TRUE(select(w, qs("A1")));
    w->cmdDel->click();
    EXPECT_EQ(boxes(),
              (QStringList{qs("提示|确定要删除该合同吗？"), qs("提示信息|删除合同时程序发生内部错误！")}));
    EXPECT_TRUE(filedNumbers().isEmpty());
    EXPECT_TRUE(listedNumbers(w).isEmpty());
}

TEST_F(ContractArchive, OpeningAContract) {
    const QString jpg = putPicture(qs("Contracts/A1.jpg"), QSize(20, 10));
    fileRow(qs("A1"), qs("甲"), jpg);
    const QString upper = putPicture(qs("Contracts/B2.JPG"), QSize(20, 10));
    fileRow(qs("B2"), qs("乙"), upper);
    const QString doc = fileWithCopy(qs("C3"), qs("丙"), qs("C3.doc"));
    fileRow(qs("D4"), qs("丁"), stored(qs("D4.doc"))); // its copy is gone
    writeFile(qs("elsewhere.doc"), "x");
    fileRow(qs("E5"), qs("戊"), file(qs("elsewhere.doc")));
    fileRow(qs("F6"), qs("己"), QString());
    frmContractManage* w = archive();

    w->fpSpreadContr_DblClick(1, 0);  // the header
    w->fpSpreadContr_DblClick(1, 20); // an empty row
    w->fpSpreadContr_DblClick(1, rowOf(w, qs("F6")));
    EXPECT_TRUE(seams->messages->shown.isEmpty());
    EXPECT_EQ(frmShowContract::instance(), nullptr);

    w->fpSpreadContr_DblClick(1, rowOf(w, qs("A1")));
    ASSERT_NE(frmShowContract::instance(), nullptr);
    EXPECT_EQ(frmShowContract::instance()->imgContract->pixmap().size(), QSize(20, 10));
    EXPECT_TRUE(seams->launcher->documents.isEmpty());

    w->fpSpreadContr_DblClick(1, rowOf(w, qs("B2")));
    w->fpSpreadContr_DblClick(1, rowOf(w, qs("C3")));
    EXPECT_EQ(seams->launcher->documents, (QStringList{upper, doc}));

    w->fpSpreadContr_DblClick(1, rowOf(w, qs("D4")));
    w->fpSpreadContr_DblClick(1, rowOf(w, qs("E5")));
    EXPECT_EQ(boxes(), QStringList(2, qs("提示|没有文件！")));
    EXPECT_EQ(seams->launcher->documents.size(), 2);

    seams->messages->shown.clear();
    seams->launcher->succeed = false;
    w->fpSpreadContr_DblClick(1, rowOf(w, qs("C3")));
    EXPECT_EQ(boxes(), QStringList{qs("提示信息|程序发生内部错误！")});

    // The desktop's own opener, which finds no program for the file.
    seams->messages->shown.clear();
    FakeOpener opener(FakeOpener::FindsNothing);
    w->fpSpreadContr_DblClick(1, rowOf(w, qs("C3")));
    EXPECT_EQ(opener.handed(), QStringList{doc});
    EXPECT_EQ(boxes(), QStringList{qs("提示信息|程序发生内部错误！")});
}

TEST_F(ContractArchive, TheTemplateOpensOnlyAtAWebAddress) {
    frmContractManage* w = archive();
    const struct {
        const char* address; // nothing: no settings file
        bool opened;
    } cases[] = {
        {"http://127.0.0.1:8080/Download/Contract.doc", true},
        {"https://example.com/合同.doc", true},
        {"file:///etc/passwd", false},
        {"ftp://example.com/a.doc", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address ? c.address : "(no file)");
        seams->messages->shown.clear();
        seams->launcher->urls.clear();
        if (c.address)
            writeSetting(qs("DB/Config/DownloadContractURL.txt"), qs(c.address));
        else
            QFile::remove(file(qs("DB/Config/DownloadContractURL.txt")));
        w->cmdDown->click();
        if (c.opened) {
            ASSERT_EQ(seams->launcher->urls.size(), 1);
            EXPECT_EQ(seams->launcher->urls[0].toString(), qs(c.address));
            EXPECT_TRUE(seams->messages->shown.isEmpty());
        } else {
            EXPECT_TRUE(seams->launcher->urls.isEmpty());
            EXPECT_EQ(boxes(), QStringList{qs("提示信息|程序发生内部错误！")});
        }
    }
}

TEST_F(ContractArchive, F12ClosesAndTheTabAndHighlightGo) {
    frmContractManage* w = archive();
    ModMenuFocus::HighlightMenuLabel(main->lblContractManagement);
    QTest::keyClick(w->fpSpreadContr, Qt::Key_F12);
    settle();
    EXPECT_EQ(ChildForm::Instance<frmContractManage>(), nullptr);
    EXPECT_TRUE(tabs().isEmpty());
    EXPECT_EQ(ModMenuFocus::HoverLabel(), nullptr);
}

TEST_F(ContractArchive, ResizeKeepsTheMinimumAndLaysTheControlsOut) {
    frmContractManage* w = archive();
    QMdiSubWindow* outer = w->frame();
    outer->showNormal();
    outer->resize(100, 100);
    settle();
    // Twips rounded up to whole pixels.
    EXPECT_EQ(outer->width(), (8000 + 14) / 15);
    EXPECT_EQ(outer->height(), (6800 + 14) / 15);

    outer->resize(1000, 700);
    settle();
    // The rule in twips, met to the pixel.
    const auto px = [](int twips) { return twips / 15.0; };
    const QRect frameBox = w->framSearch->geometry();
    EXPECT_NEAR(frameBox.width(), outer->width() - 2 * frameBox.x(), 1);
    EXPECT_NEAR(frameBox.height(), outer->height() - w->cmdDel->height() - px(2000), 1);
    EXPECT_NEAR(w->cmdSearch->x(), w->txtCode->x() + w->txtCode->width() + px(400), 1);
    EXPECT_NEAR(w->txtCode->width(), frameBox.width() - w->cmdSearch->width() - w->txtCode->x() - px(800), 1);
    EXPECT_EQ(w->cmdCancelSel->x(), w->cmdSearch->x());
    EXPECT_LE(w->cmdSearch->geometry().right(), frameBox.width());
    EXPECT_NEAR(w->fpSpreadContr->width(), frameBox.width() - w->fpSpreadContr->x() - px(300), 1);
    EXPECT_NEAR(w->fpSpreadContr->height(), frameBox.height() - w->fpSpreadContr->y() - px(100), 1);
    for (QPushButton* b : {w->cmdDown, w->cmdAdd, w->cmdDel, w->cmdClose})
        EXPECT_NEAR(b->y(), frameBox.y() + frameBox.height() + px(300), 1);
    EXPECT_LT(w->cmdDown->x(), w->cmdAdd->x());
    EXPECT_LT(w->cmdAdd->x(), w->cmdDel->x());
    EXPECT_LT(w->cmdDel->x(), w->cmdClose->x());
    EXPECT_EQ(w->Line1->width(), w->width() - w->Line1->x());
}

} // namespace
