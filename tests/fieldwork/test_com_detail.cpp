#include "fieldwork/ComDetailRecord.h"
#include "fieldwork/frmComDetail.h"
#include "fieldwork/frmComFlow.h"
#include "office/OfficeAutomation.h"
#include "office/Workbook.h"
#include "sheet/frmPrintPreview.h"
#include "test_fieldwork_window_fixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <functional>
#include <string_view>
#include <vector>

namespace {

using namespace FieldworkTesting;
namespace R = ComDetailRecord;

class ComDetailEditor : public FieldworkWindowFixture {
protected:
    frmComDetail* openNew() { return openNewRecord<frmComDetail>(C::ErrandKind); }
    // Lists the errand records: the list row of the key.
    int listedRow(int key) { return listedRowOf(C::ErrandKind, key); }
    // Double-clicks the record in the list.
    frmComDetail* openKey(int key) { return openListedRecord<frmComDetail>(C::ErrandKind, key); }
    int rows() { return queryAdmin(qs("SELECT count(*) FROM TBL_For_Com_Detail")).value(0).toInt(); }
    QStringList stored(int key) {
        const QVariantList one =
            queryAdmin(qs("SELECT FCD_AutoNumber FROM TBL_For_Com_Detail WHERE FCD_AutoNumber = ?"), {key});
        if (one.isEmpty()) return {};
        QStringList out;
        for (const QString& column : R::ColumnNames())
            out << queryAdmin(qs("SELECT ") + column +
                                  qs(" FROM TBL_For_Com_Detail WHERE FCD_AutoNumber = ?"),
                              {key})
                       .value(0)
                       .toString();
        return out;
    }
    // Stores a record of 115 distinct values and answers its key.
    int storeFull(int key, const QString& name) {
        QStringList values;
        for (int i = 0; i < R::ValueCount; ++i)
            values << qs("v") + QString::number(i);
        values[1] = name;
        values[4] = qs("2008-03-05");
        for (int k = 1; k <= R::KindCount; ++k) {
            values[R::MatrixValue(1, k)] = QString::number(k) + qs(".50");
            values[R::MatrixValue(3, k)] = qs("2009-01-") + QString::number(k + 9);
        }
        values[106] = qs("2009-02-01");
        values[108] = qs("2009-02-02");
        insertWithKey(R::GetInsertSql(values), "FCD_ConsignerName", "FCD_AutoNumber", key);
        return key;
    }
};

TEST_F(ComDetailEditor, LayoutLabelsKindsAndTodaysContractDate) {
    frmComDetail* w = openNew();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), qs("外勤代办事项维护界面"));
    EXPECT_TRUE(tabs().contains(qs("外勤代办事项维护界面")));
    EXPECT_TRUE(w->isMaximizedChild());
    EXPECT_TRUE(query()->isMinimizedChild());
    EXPECT_FALSE(w->IsEditMode);
    EXPECT_FALSE(w->IsChanged);

    SpreadModel* left = w->fpSpread4->model();
    SpreadModel* right = w->fpSpread5->model();
    EXPECT_EQ(left->rowHeaderText(0, 1), qs("委     托     人："));
    EXPECT_EQ(left->rowHeaderText(0, 2), qs("单  位  名  称："));
    EXPECT_EQ(left->rowHeaderText(0, 3), qs("注  册  地  址："));
    EXPECT_EQ(right->rowHeaderText(0, 1), qs("联   系   电   话："));
    EXPECT_EQ(right->rowHeaderText(0, 2), qs("合同 签定日期："));
    EXPECT_EQ(right->rowHeaderText(0, 3), qs("主   营   业   务："));
    EXPECT_EQ(w->fpSpread5->text(1, 2), qs("2009-06-10")); // the fake clock's today
    EXPECT_EQ(right->effectiveFormat(1, 2).kind->type, CellKind::Date);
    EXPECT_EQ(right->effectiveFormat(1, 3).kind->maxLength, 49);
    EXPECT_EQ(left->effectiveFormat(1, 2).kind->maxLength, 48);

    SpreadGrid* g = w->fpSpread1;
    EXPECT_EQ(g->maxCols(), 6);
    EXPECT_EQ(g->maxRows(), 20);
    const QStringList headers = {qs("委托事项"), qs("标准用时（计划）"), qs("政府部门收费"),
                                 qs("经办人"),   qs("实际完成日期"),     qs("备注")};
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(g->model()->colHeaderText(0, c), headers[c - 1]);
    EXPECT_EQ(g->text(1, 3), qs("    地址（私人产权）    "));
    EXPECT_EQ(g->text(1, 6), qs("  印花税              "));
    EXPECT_EQ(g->text(1, 20), qs("银行开户"));
    EXPECT_TRUE(g->lock(1, 5));
    EXPECT_FALSE(g->lock(2, 5));
    const CellKind charge = *g->model()->effectiveFormat(3, 1).kind;
    EXPECT_EQ(charge.type, CellKind::Number);
    EXPECT_EQ(charge.decimals, 2);
    EXPECT_EQ(g->model()->effectiveFormat(5, 1).kind->type, CellKind::Date);
    EXPECT_EQ(g->model()->effectiveFormat(5, 1).kind->minDate, QDate(1990, 1, 1));
    EXPECT_EQ(g->model()->effectiveFormat(6, 1).kind->maxLength, 49);

    // The accounting hand-over grid: tax groups in the first header column, row 5 across both.
    SpreadModel* acc = w->fpSpread2->model();
    EXPECT_EQ(acc->rowHeaderCols(), 2);
    EXPECT_EQ(acc->rowHeaderText(0, 1), qs("国税"));
    EXPECT_EQ(acc->rowHeaderText(0, 3), qs("地税"));
    EXPECT_EQ(acc->rowHeaderText(1, 2), qs("申报方式"));
    EXPECT_EQ(acc->rowHeaderText(1, 3), qs("开始申报日期"));
    EXPECT_EQ(acc->rowHeaderText(0, 5), qs("交接人"));
    ASSERT_TRUE(acc->rowHeaderSpanAt(0, 2));
    EXPECT_EQ(acc->rowHeaderSpanAt(0, 2)->row, 1);
    ASSERT_TRUE(acc->rowHeaderSpanAt(1, 5));
    EXPECT_EQ(acc->rowHeaderSpanAt(1, 5)->col, 0);
    EXPECT_EQ(acc->effectiveFormat(1, 1).kind->minDate, QDate(1111, 1, 1));
    EXPECT_EQ(acc->effectiveFormat(1, 3).kind->minDate, QDate(1999, 1, 1));
    EXPECT_EQ(w->fpSpread3->model()->rowHeaderText(0, 4), qs("交接人"));

    expectShrinkSnapsBack(w, 12810, 8940, -870);
}

TEST_F(ComDetailEditor, AMaximisedEditorShowsAllTwentyErrandsWithoutScrolling) {
    frmComDetail* w = openNew();
    ASSERT_TRUE(w);
    expectWholeSheet(w, w->fpSpread1, QSize(12375, 4515), {{w->Frame1, w->Frame2}, {w->fraButton}});
}

TEST_F(ComDetailEditor, SaveCases) {
    struct Case {
        const char* label;
        const char* name;
        bool stored; // an opened record, deleted before the save
        int rowsAfter;
        const char* message;
        bool closeAsks;
    };
    const Case cases[] = {
        {"empty", "", false, 0, "单位名称不能为空！", true},
        {"blanks", "   ", false, 0, "单位名称不能为空！", true},
        {"valid", "甲公司", false, 1, "保存成功", false},
        {"deleted meanwhile", "乙公司", true, 0, "该记录已被删除，数据未保存。", true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.label);
        execAdmin(qs("DELETE FROM TBL_For_Com_Detail"));
        frmComDetail* w = nullptr;
        if (t.stored) {
            w = openKey(storeFull(50000, qs("旧名")));
            ASSERT_TRUE(w);
            ASSERT_TRUE(w->IsEditMode);
            execAdmin(qs("DELETE FROM TBL_For_Com_Detail"));
        } else {
            w = openNew();
        }
        ASSERT_TRUE(w);
        edit(w->fpSpread4, 1, 2, qs(t.name));
        edit(w->fpSpread1, 2, 1, qs("三天"));
        ASSERT_TRUE(w->IsChanged);
        seams->messages->shown.clear();
        press(w->fpSpread1->view(), Qt::Key_F3);
        EXPECT_EQ(rows(), t.rowsAfter);
        EXPECT_EQ(messages(), QStringList{qs(t.message)});
        EXPECT_EQ(w->IsChanged, t.closeAsks);

        seams->messages->shown.clear();
        seams->messages->answers = {Seams::AnswerNo};
        press(w, Qt::Key_F12);
        EXPECT_EQ(messages().contains(qs("是否保存当前数据？")), t.closeAsks);
        EXPECT_EQ(ChildForm::Instance<frmComDetail>(), nullptr);
    }
}

// The close box and the tab menu close as F12 does: unsaved changes are asked about, not dropped.
TEST_F(ComDetailEditor, TheCloseBoxAsksAboutUnsavedChanges) {
    frmComDetail* w = openNew();
    edit(w->fpSpread1, 2, 1, qs("三天"));
    seams->messages->shown.clear();
    seams->messages->answers = {Seams::AnswerYes}; // the save is refused: no company name
    w->frame()->close();
    EXPECT_EQ(messages(), (QStringList{qs("是否保存当前数据？"), qs("单位名称不能为空！")}));
    ASSERT_EQ(ChildForm::Instance<frmComDetail>(), w);
    edit(w->fpSpread4, 1, 2, qs("甲公司"));
    seams->messages->answers = {Seams::AnswerYes};
    w->frame()->close();
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(ChildForm::Instance<frmComDetail>(), nullptr);
}

TEST_F(ComDetailEditor, ANewRecordSavedTwiceIsOneRowWithTheLaterValues) {
    frmComDetail* w = openNew();
    edit(w->fpSpread4, 1, 2, qs("  甲公司  "));
    edit(w->fpSpread1, 3, 2, qs("12.5"));
    w->btnSave->click();
    ASSERT_EQ(rows(), 1);
    const int key = queryAdmin(qs("SELECT FCD_AutoNumber FROM TBL_For_Com_Detail")).value(0).toInt();
    EXPECT_TRUE(w->IsEditMode);
    EXPECT_EQ(w->RecordId, key);
    edit(w->fpSpread1, 4, 2, qs("李四"));
    w->btnSave->click();
    EXPECT_EQ(rows(), 1);
    const QStringList row = stored(key);
    EXPECT_EQ(row[2], qs("甲公司")); // trimmed
    EXPECT_EQ(row[R::MatrixValue(1, 2)], qs("12.50"));
    EXPECT_EQ(row[R::MatrixValue(2, 2)], qs("李四"));
    EXPECT_EQ(row[3], qs("2009-06-10"));
    EXPECT_EQ(row.size(), R::ValueCount);
}

// A date typed that its cell refuses is said at once, in the cell's own range, and stays in the open
// editor selected; F3 while it stands says the same and saves nothing.
TEST_F(ComDetailEditor, ARefusedDateIsSaidAndNothingIsSaved) {
    frmComDetail* w = openNew();
    ASSERT_TRUE(w);
    edit(w->fpSpread4, 1, frmComDetail::CompanyRow, qs("甲公司"));
    const QString usual = qs("日期不正确，请输入1990-01-01至9999-12-31之间的日期。");
    const struct {
        SpreadGrid* grid;
        int col, row;
        const char* typed;
        QString message;
    } cases[] = {
        {w->fpSpread5, 1, frmComDetail::BargainDateRow, "2008-13-45", usual},
        {w->fpSpread5, 1, frmComDetail::BargainDateRow, "2008-02-30", usual},
        {w->fpSpread5, 1, frmComDetail::BargainDateRow, "1800-01-01", usual},
        {w->fpSpread1, 5, 3, "2008-13-45", usual},
        {w->fpSpread2, 1, 1, "1000-01-01", qs("日期不正确，请输入1111-01-01至9999-12-31之间的日期。")},
        {w->fpSpread2, 1, 3, "1998-12-31", qs("日期不正确，请输入1999-01-01至9999-12-31之间的日期。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = qs(c.typed);
        const QString before = c.grid->text(c.col, c.row);
        seams->messages->shown.clear();
        QLineEdit* editor = typeInto(c.grid, c.col, c.row, typed);
        ASSERT_TRUE(editor);
        press(editor, Qt::Key_Return);
        EXPECT_EQ(messages(), QStringList{c.message});
        ASSERT_FALSE(seams->messages->shown.isEmpty());
        EXPECT_EQ(seams->messages->shown.last().icon(), Seams::IconExclamation);
        EXPECT_EQ(openCellEditor(c.grid), editor);
        EXPECT_EQ(editor->text(), typed);
        EXPECT_EQ(editor->selectedText(), typed);
        EXPECT_EQ(c.grid->text(c.col, c.row), before);
        // Tab says the same.
        press(editor, Qt::Key_Tab);
        EXPECT_EQ(messages(), QStringList(2, c.message));
        EXPECT_EQ(openCellEditor(c.grid), editor);

        press(editor, Qt::Key_F3);
        EXPECT_EQ(messages(), QStringList(3, c.message));
        EXPECT_EQ(rows(), 0);
        auto* again = qobject_cast<QLineEdit*>(openCellEditor(c.grid));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->text(), typed);
        EXPECT_EQ(QApplication::focusWidget(), again);
        // Put right, the date is taken.
        QTest::keyClick(again, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(again, qs("2008-02-29"));
        press(again, Qt::Key_Return);
        EXPECT_EQ(c.grid->text(c.col, c.row), qs("2008-02-29"));
    }
    seams->messages->shown.clear();
    press(w->fpSpread1->view(), Qt::Key_F3);
    EXPECT_EQ(messages(), QStringList{qs("保存成功")});
    ASSERT_EQ(rows(), 1);
}

// A number cell keeps every key typed; a text that is no plain number of two decimals, or beyond the
// cell's range, is refused by F3 with the focus on it, and nothing is saved. Negative fees are fees.
TEST_F(ComDetailEditor, ARefusedNumberIsSaidAtTheSaveAndNothingIsSaved) {
    frmComDetail* w = openNew();
    ASSERT_TRUE(w);
    edit(w->fpSpread4, 1, frmComDetail::CompanyRow, qs("甲公司"));
    for (const char* typed : {"1,50", "12345678901234.5", "1.2.3", "12.345", "abc"}) {
        SCOPED_TRACE(typed);
        seams->messages->shown.clear();
        QLineEdit* editor = typeInto(w->fpSpread1, 3, 4, qs(typed));
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text(), qs(typed));
        press(editor, Qt::Key_Return);
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(w->fpSpread1->text(3, 4), qs(typed));
        press(w->fpSpread1->view(), Qt::Key_F3);
        EXPECT_EQ(messages(), QStringList{qs("数值输入不正确。")});
        ASSERT_FALSE(seams->messages->shown.isEmpty());
        EXPECT_EQ(seams->messages->shown.last().icon(), Seams::IconExclamation);
        EXPECT_EQ(rows(), 0);
        auto* again = qobject_cast<QLineEdit*>(openCellEditor(w->fpSpread1));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->text(), qs(typed));
        EXPECT_EQ(QApplication::focusWidget(), again);
        press(again, Qt::Key_Escape);
    }
    seams->messages->shown.clear();
    QLineEdit* editor = typeInto(w->fpSpread1, 3, 4, qs("-1,234.5"));
    ASSERT_TRUE(editor);
    press(editor, Qt::Key_F3);
    EXPECT_EQ(messages(), QStringList{qs("保存成功")});
    ASSERT_EQ(rows(), 1);
    const int key = queryAdmin(qs("SELECT FCD_AutoNumber FROM TBL_For_Com_Detail")).value(0).toInt();
    EXPECT_EQ(stored(key)[R::MatrixValue(1, 4)], qs("-1234.50"));
}

TEST_F(ComDetailEditor, ARecordOpensWithEveryValueInItsCellAndAReusedEditorKeepsNothingOfIt) {
    storeFull(40001, qs("甲"));
    execAdmin(qs("INSERT INTO TBL_For_Com_Detail (FCD_AutoNumber, FCD_CompanyName) VALUES (40002, ?)"),
              {qs("乙")});

    frmComDetail* w = openKey(40001);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->IsEditMode);
    EXPECT_EQ(w->RecordId, 40001);
    const QStringList values = w->GetGridValues();
    QStringList expected = R::ValuesFromTableOrder(stored(40001));
    EXPECT_EQ(values, expected);
    EXPECT_EQ(w->fpSpread5->text(1, 1), qs("v3")); // telephone, though stored second
    EXPECT_FALSE(w->IsChanged);

    // The second record's Null fields show empty, in the same window.
    frmComDetail* again = openKey(40002);
    EXPECT_EQ(again, w);
    EXPECT_EQ(w->RecordId, 40002);
    QStringList empty(R::ValueCount, QString());
    empty[1] = qs("乙");
    EXPECT_EQ(w->GetGridValues(), empty);

    // A key deleted after the list was made opens empty but still names that record: its save
    // reports that nothing was saved instead of bringing the row back.
    execAdmin(qs("INSERT INTO TBL_For_Com_Detail (FCD_AutoNumber, FCD_CompanyName) VALUES (40003, ?)"),
              {qs("丙")});
    const int row = listedRow(40003);
    execAdmin(qs("DELETE FROM TBL_For_Com_Detail WHERE FCD_AutoNumber = 40003"));
    query()->fpSpread1_DblClick(1, row);
    settle();
    EXPECT_TRUE(w->IsEditMode);
    EXPECT_EQ(w->RecordId, 40003);
    QStringList gone(R::ValueCount, QString());
    gone[4] = qs("2009-06-10"); // the contract date a new record shows
    EXPECT_EQ(w->GetGridValues(), gone);
    edit(w->fpSpread4, 1, 2, qs("丙"));
    seams->messages->shown.clear();
    w->btnSave->click();
    EXPECT_EQ(messages(), QStringList{qs("该记录已被删除，数据未保存。")});
    EXPECT_EQ(rows(), 2);
}

TEST_F(ComDetailEditor, ApostrophesNeverReachACellTypedOrPasted) {
    frmComDetail* w = openNew();
    w->frame()->showNormal();
    settle();
    SpreadGrid* g = w->fpSpread1;
    g->view()->setFocus();
    g->setActiveCell(2, 3);
    QTest::keyClick(g->view(), '\''); // dropped before an editor opens
    EXPECT_EQ(g->view()->viewport()->findChild<QLineEdit*>(), nullptr);
    QTest::keyClick(g->view(), 'a');
    auto* editor = g->view()->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, qs("'b'"));
    // Pasted inside the open editor, as its own context menu would.
    QApplication::clipboard()->setText(qs("c'd"));
    editor->paste();
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(g->text(2, 3), qs("abcd"));
    EXPECT_TRUE(w->IsChanged);

    // Ctrl+V on the grid: a block of cells, each cleaned.
    QApplication::clipboard()->setText(qs("x'1\ty'2\n'z'\t"));
    g->setActiveCell(2, 5);
    QTest::keyClick(g->view(), Qt::Key_V, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(w->IsPasting);
    EXPECT_EQ(g->text(2, 5), qs("x1"));
    EXPECT_EQ(g->text(3, 5), qs("y2")); // kept for the save to refuse: no number
    EXPECT_EQ(g->text(2, 6), qs("z"));
    QTest::keyClick(g->view(), Qt::Key_Down);
    EXPECT_FALSE(w->IsPasting);

    // The header grids and the hand-over grids carry the same guard.
    for (SpreadGrid* other : {w->fpSpread4, w->fpSpread5, w->fpSpread2, w->fpSpread3}) {
        const int row = other == w->fpSpread5 ? 1 : 2;
        other->setActiveCell(1, row);
        QApplication::clipboard()->setText(qs("名'称"));
        other->view()->setFocus();
        QTest::keyClick(other->view(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(other->text(1, row), qs("名称")) << other->objectName().toStdString();
    }
}

TEST_F(ComDetailEditor, TheCloseQuestionsThreeOutcomes) {
    // No: closed unsaved, the list not searched again.
    frmComDetail* w = openNew();
    edit(w->fpSpread4, 1, 2, qs("甲公司"));
    seams->messages->answers = {Seams::AnswerNo};
    press(w, Qt::Key_F12);
    EXPECT_EQ(ChildForm::Instance<frmComDetail>(), nullptr);
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(tabs().contains(qs("外勤代办事项维护界面")));

    // Yes with a refused save: the window stays with the input.
    w = openNew();
    edit(w->fpSpread1, 2, 1, qs("三天"));
    seams->messages->shown.clear();
    seams->messages->answers = {Seams::AnswerYes, Seams::AnswerOk};
    w->btnExit->click();
    settle();
    EXPECT_EQ(messages(), (QStringList{qs("是否保存当前数据？"), qs("单位名称不能为空！")}));
    ASSERT_EQ(ChildForm::Instance<frmComDetail>(), w);
    EXPECT_EQ(w->fpSpread1->text(2, 1), qs("三天"));
    EXPECT_TRUE(w->IsChanged);

    // Yes with a valid name: saved, closed, and the query window lists it.
    edit(w->fpSpread4, 1, 2, qs("乙公司"));
    seams->messages->shown.clear();
    seams->messages->answers = {Seams::AnswerYes, Seams::AnswerOk};
    w->btnExit->click();
    settle();
    EXPECT_EQ(messages(), (QStringList{qs("是否保存当前数据？"), qs("保存成功")}));
    EXPECT_EQ(ChildForm::Instance<frmComDetail>(), nullptr);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(query()->fpSpread1->maxRows(), 1);
    EXPECT_EQ(query()->fpSpread1->text(1, 1), qs("乙公司"));
}

// Leaving the console asks each editor with unsaved changes first: Yes saves (a save that does not go
// through keeps the console open with that editor), No gives the changes up; the update's restart
// asks nothing.
TEST_F(ComDetailEditor, LeavingTheConsoleAsksEachEditorWithUnsavedChanges) {
    struct Case {
        const char* label;
        bool askBeforeExit;
        const char* errandName;  // "" a change without the name, nullptr no errand editor
        const char* processName; // the same for the process editor
        std::vector<int> answers;
        QStringList shown;
        bool exits;
        int errandRows, processRows;
        const char* inFront; // the editor left in front when the console stays: "errand", "process"
    };
    const QString quit = qs("是否退出程序?"), save = qs("是否保存当前数据？"),
                  empty = qs("单位名称不能为空！");
    const Case cases[] = {
        {"yes saves",
         true,
         "乙公司",
         nullptr,
         {Seams::AnswerOk, Seams::AnswerYes, Seams::AnswerOk},
         {quit, save, qs("保存成功")},
         true,
         1,
         0,
         ""},
        {"no discards",
         true,
         "乙公司",
         nullptr,
         {Seams::AnswerOk, Seams::AnswerNo},
         {quit, save},
         true,
         0,
         0,
         ""},
        {"a refused save keeps the console",
         true,
         "",
         nullptr,
         {Seams::AnswerOk, Seams::AnswerYes, Seams::AnswerOk},
         {quit, save, empty},
         false,
         0,
         0,
         "errand"},
        {"cancel on the exit question asks nothing more",
         true,
         "乙公司",
         nullptr,
         {Seams::AnswerCancel},
         {quit},
         false,
         0,
         0,
         ""},
        {"each editor asked; the second refuses",
         true,
         "乙公司",
         "",
         {Seams::AnswerOk, Seams::AnswerYes, Seams::AnswerOk, Seams::AnswerYes, Seams::AnswerOk},
         {quit, save, qs("保存成功"), save, empty},
         false,
         1,
         0,
         "process"},
        {"both saved",
         true,
         "乙公司",
         "丙公司",
         {Seams::AnswerOk, Seams::AnswerYes, Seams::AnswerOk, Seams::AnswerYes, Seams::AnswerOk},
         {quit, save, qs("保存成功"), save, qs("保存数据成功 ")},
         true,
         1,
         1,
         ""},
        {"the update's restart asks nothing", false, "乙公司", "丙公司", {}, {}, true, 0, 0, ""},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.label);
        execAdmin(qs("DELETE FROM TBL_For_Com_Detail"));
        execAdmin(qs("DELETE FROM TBL_For_Com_Flow"));
        seams->process->exits.clear();
        openMain();
        frmComDetail* errand = nullptr;
        frmComFlow* process = nullptr;
        if (t.errandName) {
            errand = openNew();
            ASSERT_TRUE(errand);
            edit(errand->fpSpread1, 2, 1, qs("三天"));
            if (*t.errandName) edit(errand->fpSpread4, 1, 2, qs(t.errandName));
        }
        if (t.processName) {
            process = openNewRecord<frmComFlow>(C::ProcessKind);
            ASSERT_TRUE(process);
            edit(process->fpSpread3, 6, 1, qs("客户"));
            if (*t.processName) edit(process->fpSpread1, 1, 1, qs(t.processName));
        }
        main->AskBeforeExit = t.askBeforeExit;
        seams->messages->shown.clear();
        seams->messages->answers = {t.answers.begin(), t.answers.end()};
        EXPECT_EQ(main->close(), t.exits);
        settle();
        EXPECT_EQ(messages(), t.shown);
        EXPECT_EQ(seams->process->exits, t.exits ? QList<int>{0} : QList<int>{});
        EXPECT_EQ(rows(), t.errandRows);
        EXPECT_EQ(queryAdmin(qs("SELECT count(*) FROM TBL_For_Com_Flow")).value(0).toInt(), t.processRows);
        if (t.exits) {
            EXPECT_FALSE(ChildForm::Instance<frmComDetail>());
            EXPECT_FALSE(ChildForm::Instance<frmComFlow>());
            continue;
        }
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(ChildForm::Instance<frmComDetail>(), errand);
        EXPECT_EQ(ChildForm::Instance<frmComFlow>(), process);
        // What the user typed is still there.
        if (errand) EXPECT_EQ(errand->fpSpread1->text(2, 1), qs("三天"));
        if (process) EXPECT_EQ(process->fpSpread3->text(6, 1), qs("客户"));
        const std::string_view inFront = t.inFront;
        if (!inFront.empty()) {
            ChildForm* front = inFront == "errand" ? static_cast<ChildForm*>(errand) : process;
            EXPECT_EQ(main->mdiArea()->activeSubWindow(), front->frame());
            EXPECT_FALSE(front->isMinimizedChild());
        }
        // Nothing left to ask when the windows close after the case.
        for (RecordEditorForm* w :
             {static_cast<RecordEditorForm*>(errand), static_cast<RecordEditorForm*>(process)})
            if (w) w->IsChanged = false;
    }
}

TEST_F(ComDetailEditor, AnotherRecordAsksFirstAndARefusedSaveKeepsTheInput) {
    execAdmin(qs("INSERT INTO TBL_For_Com_Detail (FCD_AutoNumber, FCD_CompanyName) VALUES (7, ?)"),
              {qs("甲")});
    frmComDetail* w = openKey(7);
    edit(w->fpSpread4, 1, 2, QString());
    edit(w->fpSpread4, 1, 1, qs("委托人"));
    seams->messages->shown.clear();
    seams->messages->answers = {Seams::AnswerYes, Seams::AnswerOk};
    query()->btnAdd_Click(); // a new record: the changes are asked about, the save refused
    settle();
    EXPECT_EQ(messages(), (QStringList{qs("是否保存当前数据？"), qs("单位名称不能为空！")}));
    EXPECT_TRUE(w->IsEditMode);
    EXPECT_EQ(w->fpSpread4->text(1, 1), qs("委托人"));

    seams->messages->answers = {Seams::AnswerNo};
    query()->btnAdd_Click();
    settle();
    EXPECT_FALSE(w->IsEditMode);
    EXPECT_FALSE(w->IsChanged);
    EXPECT_EQ(w->fpSpread4->text(1, 1), qs(""));
    EXPECT_EQ(queryAdmin(qs("SELECT FCD_CompanyName FROM TBL_For_Com_Detail")).value(0).toString(), qs("甲"));
}

TEST_F(ComDetailEditor, FieldStaffSaveAndTheKeysActOnlyThroughEnabledButtons) {
    frmComDetail* w = openNew();
    edit(w->fpSpread4, 1, 2, qs("甲公司"));
    w->btnSave->setEnabled(false); // as for a user without the right
    press(w->fpSpread4->view(), Qt::Key_F3);
    EXPECT_EQ(rows(), 0);
    seams->messages->shown.clear();
    press(w, Qt::Key_F4);
    EXPECT_TRUE(seams->messages->shown.isEmpty());
    // The preview is the printout's, with its printer check.
    seams->printers->present = false;
    w->Command1->click();
    EXPECT_EQ(messages(), QStringList{qs("请先连接打印机。")});
    seams->messages->shown.clear();
    press(w, Qt::Key_F12); // saving is impossible, so nothing is asked
    EXPECT_TRUE(seams->messages->shown.isEmpty());
    EXPECT_EQ(ChildForm::Instance<frmComDetail>(), nullptr);
}

// The printouts and the workbook copies take a cell that is still being typed into, as the
// buttons' shortcuts leave the focus there.
using RecordEditorOutputs = FieldworkWindowFixture;

TEST_F(RecordEditorOutputs, ACellStillBeingTypedIntoIsPrintedAndCopied) {
    struct Case {
        const char* label;
        int kind;
        const char* layout;
        const char* workbook;
        int sheetRow, sheetCol; // where the company name lands
    };
    const Case cases[] = {
        {"errand", C::ErrandKind, "wqb2.ss6", "wqb2.dat", 4, 1},
        {"process", C::ProcessKind, "wqb1.ss6", "wqb1.dat", 3, 1},
    };
    shipTemplates({qs("wqb1.ss6"), qs("wqb1.dat"), qs("wqb2.ss6"), qs("wqb2.dat")});
    OfficeAutomation::SetExportFolder(file(qs("export")));
    QString previewed;
    int previewRow = 0, previewCol = 0;
    seams->dialogs->onExec = [&](QDialog* d) {
        auto* preview = qobject_cast<frmPrintPreview*>(d);
        if (preview && preview->SheetPrint()) previewed = preview->SheetPrint()->text(previewCol, previewRow);
        return 0;
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.label);
        RecordEditorForm* w = nullptr;
        SpreadGrid* header = nullptr;
        int nameRow = 0;
        std::function<void()> print, copy;
        if (t.kind == C::ErrandKind) {
            auto* e = openNewRecord<frmComDetail>(t.kind);
            ASSERT_TRUE(e);
            w = e;
            header = e->fpSpread4;
            nameRow = frmComDetail::CompanyRow;
            print = [e] { e->Command1_Click(); };
            copy = [e] { e->btnCopExcel_Click(); };
        } else {
            auto* e = openNewRecord<frmComFlow>(t.kind);
            ASSERT_TRUE(e);
            w = e;
            header = e->fpSpread1;
            nameRow = frmComFlow::CompanyRow;
            print = [e] { e->btnPrint_Click(); };
            copy = [e] { e->btnCopExcel_Click(); };
        }
        w->frame()->showNormal();
        settle();
        header->view()->setFocus();
        header->setActiveCell(1, nameRow);
        QTest::keyClick(header->view(), 'A');
        auto* editor = header->view()->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor, qs("cme"));
        const QString expected = qs("单位名称：Acme");

        previewed.clear();
        previewRow = t.sheetRow;
        previewCol = t.sheetCol;
        print();
        EXPECT_EQ(previewed, expected);

        seams->launcher->documents.clear();
        copy();
        ASSERT_EQ(seams->launcher->documents.size(), 1) << messages().join(u'|').toStdString();
        Workbook book;
        ASSERT_TRUE(book.open(seams->launcher->documents.first()));
        Worksheet* sheet = book.sheet(qs("Sheet1"));
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->text(t.sheetRow, t.sheetCol), expected);

        seams->messages->answers = {Seams::AnswerNo};
        w->btnExit_Click();
        settle();
    }
    OfficeAutomation::SetExportFolder(QString());
}

} // namespace
