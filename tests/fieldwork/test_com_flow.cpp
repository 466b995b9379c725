#include "core/Database.h"
#include "fieldwork/ComFlowRecord.h"
#include "fieldwork/frmComFlow.h"
#include "frame/QtTranslations.h"
#include "frame/StoredDateEdit.h"
#include "test_fieldwork_window_fixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTranslator>

namespace {

using namespace FieldworkTesting;
namespace R = ComFlowRecord;

class ComFlowEditor : public FieldworkWindowFixture {
protected:
    void TearDown() override {
        FieldworkWindowFixture::TearDown();
        QLocale::setDefault(QLocale::c());
    }

    frmComFlow* openNew() { return openNewRecord<frmComFlow>(C::ProcessKind); }
    frmComFlow* openKey(int key) { return openListedRecord<frmComFlow>(C::ProcessKind, key); }
    // The only record, key 7, with the time stored as given, opened.
    frmComFlow* openWithTime(const char* time) {
        execAdmin(qs("DELETE FROM TBL_For_Com_Flow"));
        QStringList values = fullValues(qs("甲"));
        values[201] = qs(time);
        storeWithKey(7, values);
        return openKey(7);
    }
    void closeQuietly() {
        if (auto* w = ChildForm::Instance<frmComFlow>()) w->Unload(ChildForm::FromControlMenu);
        settle();
    }
    int rows() { return queryAdmin(qs("SELECT count(*) FROM TBL_For_Com_Flow")).value(0).toInt(); }
    QString field(int key, const QString& column) {
        return queryAdmin(qs("SELECT ") + column + qs(" FROM TBL_For_Com_Flow WHERE FCF_AutoNumber = ?"),
                          {key})
            .value(0)
            .toString();
    }
    // A record of 202 values that fit their cells.
    static QStringList fullValues(const QString& name) {
        QStringList v;
        for (int i = 0; i < R::ValueCount; ++i)
            v << qs("v") + QString::number(i);
        v[0] = name;
        v[5] = qs("2008-03-05");
        for (int s = 1; s <= R::StepCount; ++s) {
            const QStringList states = frmComFlow::StepStates(s);
            if (!states.isEmpty()) v[R::MatrixValue(0, s)] = states.last();
            v[R::MatrixValue(1, s)] =
                qs("2009-01-") + QString::number(s % 28 + 1).rightJustified(2, QLatin1Char('0'));
            v[R::MatrixValue(2, s)] =
                qs("2009-02-") + QString::number(s % 28 + 1).rightJustified(2, QLatin1Char('0'));
            v[R::MatrixValue(3, s)] = QString::number(s) + qs(".25");
        }
        v[201] = qs("2011-12-31");
        return v;
    }
    void storeWithKey(int key, const QStringList& values) {
        insertWithKey(R::GetInsertSql(values), "FCF_CompanyName", "FCF_AutoNumber", key);
    }
};

TEST_F(ComFlowEditor, LayoutStepsGroupsStatesAndDefaults) {
    frmComFlow* w = openNew();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), qs("外勤代办流程维护界面"));
    EXPECT_TRUE(w->isMaximizedChild());
    // A new record's dates are the clock's today.
    EXPECT_EQ(w->fpSpread2->text(1, 3), qs("2009-06-10"));
    EXPECT_EQ(w->DTime->date(), QDate(2009, 6, 10));
    EXPECT_FALSE(w->TimeUnread());
    EXPECT_EQ(w->fpSpread1->model()->rowHeaderText(0, 1), qs("单  位  名  称："));
    EXPECT_EQ(w->fpSpread1->model()->rowHeaderText(0, 2), qs("联     系     人："));
    EXPECT_EQ(w->fpSpread2->model()->rowHeaderText(0, 3), qs("合同签定日期："));
    EXPECT_EQ(w->fpSpread2->model()->effectiveFormat(1, 3).kind->type, CellKind::Date);

    SpreadGrid* g = w->fpSpread3;
    SpreadModel* m = g->model();
    EXPECT_EQ(g->maxCols(), 7);
    EXPECT_EQ(g->maxRows(), 32);
    EXPECT_EQ(m->colHeaderText(0, 4), qs("发证时间/取件时间"));
    EXPECT_EQ(g->text(1, 1), qs(" 领取营业执照"));
    EXPECT_EQ(g->text(1, 19), qs(".购买CA证书/IC卡"));
    EXPECT_EQ(g->text(1, 32), qs("备注"));
    EXPECT_TRUE(g->lock(1, 10));
    // One merged, bold group label per group.
    struct Group {
        int first, count;
        const char* label;
    };
    for (const Group& gr : {Group{1, 7, "工商登记"}, Group{8, 9, "国税登记"}, Group{17, 14, "地税登记"},
                            Group{31, 2, "其他"}}) {
        const CellSpan* span = m->rowHeaderSpanAt(0, gr.first + gr.count - 1);
        ASSERT_TRUE(span) << gr.label;
        EXPECT_EQ(span->row, gr.first);
        EXPECT_EQ(span->rowCount, gr.count);
        EXPECT_EQ(m->rowHeaderText(0, gr.first), qs(gr.label));
    }
    EXPECT_TRUE(m->rowHeaderBold(0));
    // State drop-downs per step, free text in the four open steps.
    EXPECT_EQ(m->effectiveFormat(2, 3).kind->items, (QStringList{qs("客户自理"), qs("委托")}));
    EXPECT_EQ(m->effectiveFormat(2, 17).kind->items, (QStringList{qs("写字楼"), qs("住宅")}));
    EXPECT_EQ(m->effectiveFormat(2, 12).kind->items, (QStringList{qs("是"), qs("否")}));
    for (int s : {7, 16, 30, 32}) {
        EXPECT_EQ(m->effectiveFormat(2, s).kind->type, CellKind::Text) << s;
        EXPECT_EQ(m->effectiveFormat(2, s).kind->maxLength, 60) << s;
    }
    for (int s = 1; s <= 32; ++s)
        EXPECT_EQ(m->cellFont(2, s).bold(), s == 1 || s == 8 || s == 11 || s == 17 || s == 31) << s;
    EXPECT_DOUBLE_EQ(m->cellFont(2, 2).pointSizeF(), 8.25);
    EXPECT_DOUBLE_EQ(m->cellFont(2, 8).pointSizeF(), 9.75);
    EXPECT_EQ(m->effectiveFormat(5, 1).kind->type, CellKind::Number);
    EXPECT_EQ(m->effectiveFormat(6, 1).kind->maxLength, 48);
    EXPECT_TRUE(w->Label1->font().bold());
    seams->printers->present = false;
    seams->messages->shown.clear();
    w->btnPrint->click();
    EXPECT_EQ(messages(), QStringList{qs("请先连接打印机。")});
    EXPECT_EQ(w->txtUser->maxLength(), 48);

    expectShrinkSnapsBack(w, 12810, 9015, -1020);
}

TEST_F(ComFlowEditor, AMaximisedEditorShowsAllThirtyTwoStepsWithoutScrolling) {
    frmComFlow* w = openNew();
    ASSERT_TRUE(w);
    expectWholeSheet(w, w->fpSpread3, QSize(12375, 6495),
                     {{w->txtUser, w->txtManager, w->txthandle, w->DTime}, {w->fraButton}});
}

TEST_F(ComFlowEditor, SaveCases) {
    struct Case {
        const char* label;
        const char* name;
        bool stored; // an opened record, deleted before the save
        int rowsAfter;
        const char* message;
        bool closeAsks;
        const char* nameCellAfter;
    };
    const Case cases[] = {
        {"empty", "", false, 0, "单位名称不能为空！", true, ""},
        {"blanks", "  ", false, 0, "单位名称不能为空！", true, "  "},
        {"valid", "甲公司", false, 1, "保存数据成功 ", false, "甲公司"},
        {"deleted meanwhile", "乙公司", true, 0, "该记录已被删除，数据未保存。", true, "乙公司"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.label);
        execAdmin(qs("DELETE FROM TBL_For_Com_Flow"));
        frmComFlow* w = nullptr;
        if (t.stored) {
            storeWithKey(60000, fullValues(qs("旧名")));
            w = openKey(60000);
            ASSERT_TRUE(w);
            ASSERT_TRUE(w->IsEditMode);
            execAdmin(qs("DELETE FROM TBL_For_Com_Flow"));
        } else {
            w = openNew();
        }
        ASSERT_TRUE(w);
        edit(w->fpSpread1, 1, 1, qs(t.name));
        QTest::keyClicks(w->txtManager, qs("wang"));
        ASSERT_TRUE(w->IsChanged);
        seams->messages->shown.clear();
        press(w->txtManager, Qt::Key_F3);
        EXPECT_EQ(rows(), t.rowsAfter);
        EXPECT_EQ(messages(), QStringList{qs(t.message)});
        EXPECT_EQ(w->IsChanged, t.closeAsks);
        EXPECT_EQ(w->fpSpread1->text(1, 1), qs(t.nameCellAfter));

        seams->messages->shown.clear();
        seams->messages->answers = {Seams::AnswerNo};
        press(w, Qt::Key_F12);
        EXPECT_EQ(messages().contains(qs("是否保存当前数据？")), t.closeAsks);
        EXPECT_EQ(ChildForm::Instance<frmComFlow>(), nullptr);
    }
}

TEST_F(ComFlowEditor, ANewRecordSavedTwiceIsOneRowAndATypedNameIsSavedWithoutLeavingTheCell) {
    frmComFlow* w = openNew();
    w->frame()->showNormal();
    settle();
    // The name typed into the cell and F3 pressed while its editor is still open.
    w->fpSpread1->view()->setFocus();
    w->fpSpread1->setActiveCell(1, 1);
    QTest::keyClick(w->fpSpread1->view(), 'A');
    auto* editor = w->fpSpread1->view()->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, qs("cme"));
    press(editor, Qt::Key_F3);
    ASSERT_EQ(rows(), 1);
    const int key = queryAdmin(qs("SELECT FCF_AutoNumber FROM TBL_For_Com_Flow")).value(0).toInt();
    EXPECT_EQ(field(key, qs("FCF_CompanyName")), qs("Acme"));
    EXPECT_EQ(w->RecordId, key);
    EXPECT_TRUE(w->IsEditMode);
    // The editor keeps showing the record it saved, its name included.
    EXPECT_EQ(w->fpSpread1->text(1, 1), qs("Acme"));
    EXPECT_FALSE(w->IsChanged);

    // A second save of another value is the same row with its name.
    edit(w->fpSpread3, 5, 12, qs("30"));
    press(w->btnSave, Qt::Key_F3);
    EXPECT_EQ(messages().last(), qs("保存数据成功 "));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(field(key, qs("FCF_CompanyName")), qs("Acme"));
    EXPECT_EQ(field(key, qs("FCF_MoneyCounTaxRegTaxDcl")), qs("30.00"));
    EXPECT_FALSE(w->IsChanged);

    edit(w->fpSpread1, 1, 1, qs("Acme2"));
    w->btnSave->click();
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(field(key, qs("FCF_CompanyName")), qs("Acme2"));
    EXPECT_EQ(w->fpSpread1->text(1, 1), qs("Acme2"));
}

// A stored record saved twice keeps its name: the second save is not refused for an empty name, and
// closing afterwards asks nothing.
TEST_F(ComFlowEditor, AStoredRecordSavedTwiceKeepsItsName) {
    storeWithKey(500, fullValues(qs("甲")));
    frmComFlow* w = openKey(500);
    ASSERT_TRUE(w);
    for (const char* manager : {"wang", "li"}) {
        SCOPED_TRACE(manager);
        w->txtManager->clear();
        QTest::keyClicks(w->txtManager, qs(manager));
        seams->messages->shown.clear();
        press(w->txtManager, Qt::Key_F3);
        EXPECT_EQ(messages(), QStringList{qs("保存数据成功 ")});
        EXPECT_EQ(w->fpSpread1->text(1, 1), qs("甲"));
        EXPECT_EQ(rows(), 1);
        EXPECT_EQ(field(500, qs("FCF_CompanyName")), qs("甲"));
        EXPECT_FALSE(w->IsChanged);
    }
    seams->messages->shown.clear();
    press(w, Qt::Key_F12);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(ChildForm::Instance<frmComFlow>(), nullptr);
}

TEST_F(ComFlowEditor, ARecordOpensWithEveryValueInItsCellAndAReusedEditorKeepsNothingOfIt) {
    const QStringList full = fullValues(qs("甲"));
    storeWithKey(40001, full);
    execAdmin(qs("INSERT INTO TBL_For_Com_Flow (FCF_AutoNumber, FCF_CompanyName) VALUES (40002, ?)"),
              {qs("乙")});

    frmComFlow* w = openKey(40001);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->GetGridValues(), full);
    EXPECT_EQ(w->fpSpread2->text(1, 1), full[3]); // telephone
    EXPECT_EQ(w->fpSpread2->text(1, 2), full[4]); // main business
    EXPECT_EQ(w->txthandle->text(), full[200]);
    EXPECT_EQ(w->DTime->date(), QDate(2011, 12, 31));
    EXPECT_FALSE(w->IsChanged);

    EXPECT_EQ(openKey(40002), w);
    QStringList expected(R::ValueCount, QString());
    expected[0] = qs("乙");
    EXPECT_EQ(w->GetGridValues(), expected);
    EXPECT_TRUE(w->TimeUnread()); // no time stored, none made up
    EXPECT_EQ(w->RecordId, 40002);
}

// A fresh editor on a record deleted after it was listed shows what a new record shows.
TEST_F(ComFlowEditor, AFreshEditorOnARowThatIsGoneShowsTodaysDates) {
    storeWithKey(40001, fullValues(qs("甲")));
    const int row = listedRowOf(C::ProcessKind, 40001);
    ASSERT_EQ(row, 1);
    execAdmin(qs("DELETE FROM TBL_For_Com_Flow"));
    query()->fpSpread1_DblClick(1, row);
    settle();
    frmComFlow* w = ChildForm::Instance<frmComFlow>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->fpSpread1->text(1, 1), qs(""));
    EXPECT_EQ(w->fpSpread2->text(1, 3), qs("2009-06-10"));
    EXPECT_EQ(w->DTime->date(), QDate(2009, 6, 10));
    EXPECT_FALSE(w->TimeUnread());
}

// The footer boxes take 48 typed characters; a longer stored text is shown and saved whole.
TEST_F(ComFlowEditor, ALongFooterTextIsKeptWholeAndTypingStaysWithinTheLimit) {
    QStringList values = fullValues(qs("甲"));
    const QString sixty = QString(60, QLatin1Char('c'));
    values[198] = sixty;
    storeWithKey(40001, values);
    frmComFlow* w = openKey(40001);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->txtUser->text(), sixty);
    EXPECT_EQ(w->GetGridValues(), values);
    // Typing adds nothing to it; deleting shortens it and the limit with it.
    w->txtUser->setFocus();
    w->txtUser->end(false);
    QTest::keyClicks(w->txtUser, qs("xy"));
    EXPECT_EQ(w->txtUser->text(), sixty);
    QTest::keyClick(w->txtUser, Qt::Key_Backspace);
    QTest::keyClicks(w->txtUser, qs("xy"));
    EXPECT_EQ(w->txtUser->text(), sixty.left(59));
    // A change elsewhere saves the stored text of another box whole.
    values[199] = sixty + qs("d");
    storeWithKey(40002, values);
    w = openKey(40002);
    ASSERT_TRUE(w);
    edit(w->fpSpread1, 1, 2, qs("联系人"));
    w->btnSave->click();
    EXPECT_EQ(field(40002, qs("FCF_Customer")), sixty);
    EXPECT_EQ(field(40002, qs("FCF_CustomerManager")), sixty + qs("d"));
    // A new record's box takes no more than 48 typed characters.
    closeQuietly();
    w = openNew();
    w->txtManager->setFocus();
    QTest::keyClicks(w->txtManager, QString(50, QLatin1Char('m')));
    EXPECT_EQ(w->txtManager->text(), QString(48, QLatin1Char('m')));
}

// A stored time that is not a date stays as stored until the user picks one.
// A step's state stored by another program, none of the drop-down's items: opening the cell and
// leaving it without a pick keeps it shown and stored, and changes nothing.
TEST_F(ComFlowEditor, ADropDownOpenedAndLeftKeepsAStateThatIsNoneOfItsItems) {
    QStringList values = fullValues(qs("甲"));
    values[R::MatrixValue(0, 1)] = qs("办理中");
    values[R::MatrixValue(0, 2)] = QString();
    storeWithKey(7, values);
    frmComFlow* w = openKey(7);
    ASSERT_TRUE(w);
    for (const Qt::Key leave : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Escape}) {
        for (int step : {1, 2}) {
            SCOPED_TRACE(step);
            w->fpSpread3->view()->setFocus();
            w->fpSpread3->setActiveCell(frmComFlow::StateCol, step);
            press(w->fpSpread3->view(), Qt::Key_F2);
            auto* box = qobject_cast<QComboBox*>(openCellEditor(w->fpSpread3));
            ASSERT_TRUE(box);
            EXPECT_EQ(box->currentIndex(), -1);
            press(box, leave);
            EXPECT_EQ(w->fpSpread3->text(frmComFlow::StateCol, step), values[R::MatrixValue(0, step)]);
        }
    }
    EXPECT_FALSE(w->IsChanged);
    press(w->fpSpread3->view(), Qt::Key_F3);
    EXPECT_EQ(field(7, qs("FCF_StateBusinessRegDrawLic")), qs("办理中"));
    EXPECT_EQ(field(7, qs("FCF_StateBusinessRegDrawOrgCode")), QString());
}

TEST_F(ComFlowEditor, AnUnreadableTimeIsShownAndSavedAsStored) {
    for (const char* time : {"3/4/2010", "garbage", ""}) {
        SCOPED_TRACE(time);
        frmComFlow* w = openWithTime(time);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->TimeUnread());
        EXPECT_EQ(w->DTime->text().trimmed(), qs(time));
        EXPECT_EQ(w->GetGridValues().value(201), qs(time));
        edit(w->fpSpread1, 1, 2, qs("联系人"));
        w->btnSave->click();
        EXPECT_EQ(field(7, qs("FCF_Time")), qs(time));
        EXPECT_EQ(field(7, qs("FCF_ContactMan")), qs("联系人"));

        // The user's own date replaces it; a step out of it starts from today.
        w->DTime->setFocus();
        press(w->DTime, Qt::Key_Up);
        EXPECT_FALSE(w->TimeUnread());
        EXPECT_EQ(w->DTime->date(), QDate(2009, 6, 10));
        EXPECT_TRUE(w->IsChanged);
        edit(w->fpSpread1, 1, 1, qs("甲")); // a save empties the name cell
        w->btnSave->click();
        EXPECT_EQ(field(7, qs("FCF_Time")), qs("2009-06-10"));
        closeQuietly();
    }
}

// Times stored in the short forms are dates, with a time after them or not.
TEST_F(ComFlowEditor, TimesStoredInTheShortFormsAreDates) {
    for (const char* time : {"2010/3/4", "2010-3-4", "2010/3/4 0:00:00", "2010-03-04 10:30"}) {
        SCOPED_TRACE(time);
        frmComFlow* w = openWithTime(time);
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->TimeUnread());
        EXPECT_EQ(w->DTime->date(), QDate(2010, 3, 4));
        EXPECT_EQ(w->GetGridValues().value(201), qs("2010-03-04"));
        closeQuietly();
    }
}

// Saving a stored record writes both halves of its row or neither, and a failure is told.
TEST_F(ComFlowEditor, ASaveThatCannotBeWrittenWholeIsAFailureShownAndKeepsTheChanges) {
    struct Case {
        const char* label;
        bool trigger; // the second update refused by the database
    };
    for (const Case& t : {Case{"second half refused", true}, Case{"no transaction", false}}) {
        SCOPED_TRACE(t.label);
        execAdmin(qs("DROP TRIGGER IF EXISTS refuse"));
        execAdmin(qs("DELETE FROM TBL_For_Com_Flow"));
        storeWithKey(7, fullValues(qs("甲")));
        frmComFlow* w = openKey(7);
        ASSERT_TRUE(w);
        edit(w->fpSpread1, 1, 1, qs("乙"));
        QTest::keyClicks(w->txtUser, qs("new"));
        if (t.trigger)
            execAdmin(qs("CREATE TRIGGER refuse BEFORE UPDATE OF FCF_Customer ON TBL_For_Com_Flow "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        else {
            // A transaction already open on the shared connection keeps the save's own from beginning.
            ASSERT_TRUE(Database::OpenDatabase(qs("admin")));
            ASSERT_TRUE(Database::SharedConnection()->database().transaction());
        }
        seams->messages->shown.clear();
        press(w->txtUser, Qt::Key_F3);
        EXPECT_EQ(messages(), QStringList{qs("数据库操作时程序发生内部错误！")});
        EXPECT_EQ(field(7, qs("FCF_CompanyName")), qs("甲"));
        EXPECT_EQ(field(7, qs("FCF_Customer")), qs("v198"));
        EXPECT_TRUE(w->IsChanged);
        EXPECT_EQ(w->fpSpread1->text(1, 1), qs("乙"));
        Database::CloseDatabase();

        seams->messages->shown.clear();
        seams->messages->answers = {Seams::AnswerNo};
        press(w, Qt::Key_F12);
        EXPECT_EQ(messages(), QStringList{qs("是否保存当前数据？")});
    }
}

TEST_F(ComFlowEditor, TheTimeReadsBackTheSameDateInEveryLocale) {
    const char* locales[] = {"C", "zh_CN"};
    for (const char* saving : locales)
        for (const char* reading : locales) {
            SCOPED_TRACE(std::string(saving) + " -> " + reading);
            execAdmin(qs("DELETE FROM TBL_For_Com_Flow"));
            QLocale::setDefault(QLocale(QLatin1String(saving)));
            frmComFlow* w = openNew();
            ASSERT_TRUE(w);
            edit(w->fpSpread1, 1, 1, qs("甲"));
            w->DTime->setDate(QDate(2010, 3, 4));
            w->btnSave->click();
            EXPECT_EQ(w->RecordId > 0, true);
            const int key = w->RecordId;
            EXPECT_EQ(field(key, qs("FCF_Time")), qs("2010-03-04"));
            closeQuietly();

            QLocale::setDefault(QLocale(QLatin1String(reading)));
            w = openKey(key);
            ASSERT_TRUE(w);
            EXPECT_EQ(w->DTime->date(), QDate(2010, 3, 4));
            EXPECT_TRUE(w->DTime->displayFormat().contains(qs("yyyy")));
            closeQuietly();
        }
    // Times stored by the older short-date forms are read as well.
    EXPECT_EQ(frmComFlow::ParseTime(qs("2010/3/4")), QDate(2010, 3, 4));
    EXPECT_EQ(frmComFlow::ParseTime(qs("2010-3-4")), QDate(2010, 3, 4));
    EXPECT_FALSE(frmComFlow::ParseTime(qs("")).isValid());
}

// Started as the console starts, on a system whose locale is not Chinese, the time shows in digits.
TEST_F(ComFlowEditor, TheTimeShowsInDigitsOnASystemThatIsNotChinese) {
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(QtTranslations::Load(*qApp));
    execAdmin(qs("DELETE FROM TBL_For_Com_Flow"));
    frmComFlow* w = openNew();
    ASSERT_TRUE(w);
    w->DTime->setDate(QDate(2026, 12, 16));
    EXPECT_TRUE(QRegularExpression(qs("^[0-9/.-]+$")).match(w->DTime->text()).hasMatch())
        << w->DTime->text().toStdString();
    // What is stored does not follow the locale.
    edit(w->fpSpread1, 1, 1, qs("甲"));
    w->btnSave->click();
    EXPECT_EQ(field(w->RecordId, qs("FCF_Time")), qs("2026-12-16"));
    closeQuietly();
    qDeleteAll(qApp->findChildren<QTranslator*>());
}

TEST_F(ComFlowEditor, ApostrophesNeverReachACellOrABoxTypedOrPasted) {
    frmComFlow* w = openNew();
    w->frame()->showNormal();
    settle();
    QTest::keyClicks(w->txtUser, qs("o'neil"));
    EXPECT_EQ(w->txtUser->text(), qs("oneil"));
    EXPECT_TRUE(w->IsChanged);

    QApplication::clipboard()->setText(qs("a'b'c"));
    w->txtManager->setFocus();
    press(w->txtManager, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->txtManager->text(), qs("abc"));
    EXPECT_TRUE(w->IsPasting);
    // The context menu's paste, after a right click.
    QTest::mouseClick(w->txthandle, Qt::RightButton);
    EXPECT_TRUE(w->IsPasting);
    w->txthandle->paste();
    EXPECT_EQ(w->txthandle->text(), qs("abc"));
    QTest::mouseClick(w->txthandle, Qt::LeftButton);
    EXPECT_FALSE(w->IsPasting);

    SpreadGrid* g = w->fpSpread3;
    g->view()->setFocus();
    g->setActiveCell(7, 4);
    QApplication::clipboard()->setText(qs("王'五\t"));
    press(g->view(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(g->text(7, 4), qs("王五"));
    g->setActiveCell(2, 7); // a free-text state
    QTest::keyClick(g->view(), 'x');
    auto* editor = g->view()->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, qs("'y"));
    press(editor, Qt::Key_Return);
    EXPECT_EQ(g->text(2, 7), qs("xy"));
    w->fpSpread1->setActiveCell(1, 2);
    w->fpSpread1->view()->setFocus();
    press(w->fpSpread1->view(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->fpSpread1->text(1, 2), qs("王五"));
}

TEST_F(ComFlowEditor, TheCloseQuestionsThreeOutcomes) {
    frmComFlow* w = openNew();
    w->DTime->setFocus();
    // A user's change of the picker counts.
    press(w->DTime, Qt::Key_Up);
    EXPECT_TRUE(w->IsChanged);
    seams->messages->answers = {Seams::AnswerNo};
    press(w, Qt::Key_F12);
    EXPECT_EQ(ChildForm::Instance<frmComFlow>(), nullptr);
    EXPECT_EQ(rows(), 0);

    w = openNew();
    edit(w->fpSpread3, 6, 1, qs("客户"));
    seams->messages->shown.clear();
    seams->messages->answers = {Seams::AnswerYes, Seams::AnswerOk};
    w->btnExit->click();
    settle();
    EXPECT_EQ(messages(), (QStringList{qs("是否保存当前数据？"), qs("单位名称不能为空！")}));
    ASSERT_EQ(ChildForm::Instance<frmComFlow>(), w);
    EXPECT_EQ(w->fpSpread3->text(6, 1), qs("客户"));

    edit(w->fpSpread1, 1, 1, qs("丙公司"));
    seams->messages->shown.clear();
    seams->messages->answers = {Seams::AnswerYes, Seams::AnswerOk};
    w->btnExit->click();
    settle();
    EXPECT_EQ(messages(), (QStringList{qs("是否保存当前数据？"), qs("保存数据成功 ")}));
    EXPECT_EQ(ChildForm::Instance<frmComFlow>(), nullptr);
    EXPECT_EQ(query()->fpSpread1->text(1, 1), qs("丙公司"));
    EXPECT_EQ(query()->ListKind(), C::ProcessKind);
}

// The close box and the tab menu close as F12 does: unsaved changes are asked about, not dropped.
TEST_F(ComFlowEditor, TheCloseBoxAsksAboutUnsavedChanges) {
    frmComFlow* w = openNew();
    QTest::keyClicks(w->txtManager, qs("wang"));
    seams->messages->shown.clear();
    seams->messages->answers = {Seams::AnswerNo};
    w->frame()->close();
    EXPECT_EQ(messages(), QStringList{qs("是否保存当前数据？")});
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(ChildForm::Instance<frmComFlow>(), nullptr);
}

TEST_F(ComFlowEditor, OpeningAnotherRecordAsksAboutUnsavedChangesFirst) {
    execAdmin(qs("INSERT INTO TBL_For_Com_Flow (FCF_AutoNumber, FCF_CompanyName) VALUES (1, ?)"), {qs("甲")});
    execAdmin(qs("INSERT INTO TBL_For_Com_Flow (FCF_AutoNumber, FCF_CompanyName) VALUES (2, ?)"), {qs("乙")});
    frmComFlow* w = openKey(1);
    QTest::keyClicks(w->txtUser, qs("abc"));
    seams->messages->shown.clear();
    seams->messages->answers = {Seams::AnswerYes, Seams::AnswerOk};
    EXPECT_EQ(openKey(2), w);
    EXPECT_EQ(messages(), (QStringList{qs("是否保存当前数据？"), qs("保存数据成功 ")}));
    EXPECT_EQ(field(1, qs("FCF_Customer")), qs("abc"));
    EXPECT_EQ(w->RecordId, 2);
    EXPECT_EQ(w->fpSpread1->text(1, 1), qs("乙"));
    EXPECT_EQ(w->txtUser->text(), qs(""));
    EXPECT_FALSE(w->IsChanged);
}

} // namespace
