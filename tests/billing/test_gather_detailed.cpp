#include "billing/frmGatherDetailed.h"
#include "test_billing_fixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

using namespace BillingTesting;

class GatherDetailedDialog : public BillingWindowFixture {
protected:
    std::unique_ptr<frmGatherDetailed> ledgerOf(int id) { return dialogOf<frmGatherDetailed>(id, 4); }
    static QStringList years(frmGatherDetailed* l) {
        QStringList out;
        for (int i = 0; i < l->comYear->count(); ++i)
            out << l->comYear->itemText(i);
        return out;
    }
    // Column 2 or 3 of the twelve months, "" for an empty month.
    static QStringList column(frmGatherDetailed* l, int col) {
        QStringList out;
        for (int m = 1; m <= 12; ++m)
            out << l->fpSpread1->text(col, m);
        return out;
    }
    static QStringList months(std::initializer_list<std::pair<int, const char*>> filled) {
        QStringList out(12);
        for (const auto& [m, text] : filled)
            out[m - 1] = qs(text);
        return out;
    }
    static void type(frmGatherDetailed* l, int month, const QString& text) {
        SpreadModel* m = l->fpSpread1->model();
        m->setData(m->index(month - 1, 2), text, Qt::EditRole);
    }
    // The month's editor, open, or nothing.
    static QLineEdit* monthEditor(frmGatherDetailed* l) {
        QLineEdit* open = nullptr;
        for (QLineEdit* e : l->fpSpread1->view()->viewport()->findChildren<QLineEdit*>())
            if (!e->isHidden()) open = e;
        return open;
    }
    // The month's cell opened with F2 and typed over (emptied for ""); its editor, still open.
    static QLineEdit* typeKeys(frmGatherDetailed* l, int month, const QString& text) {
        l->fpSpread1->view()->setFocus();
        l->fpSpread1->setActiveCell(3, month);
        QTest::keyClick(l->fpSpread1->view(), Qt::Key_F2);
        QLineEdit* editor = monthEditor(l);
        if (!editor) return nullptr;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClicks(editor, text);
        return editor;
    }
    // Typed and committed with Enter.
    static void enter(frmGatherDetailed* l, int month, const QString& text) {
        if (QLineEdit* editor = typeKeys(l, month, text)) QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits on the next turn of the loop
    }
    QVariantList stored(int id) {
        return queryAdmin(qs("SELECT DET_Year || '-' || DET_Month || ':' || DET_Fare FROM TBL_Income_Detail "
                             "WHERE DET_CusId = ? ORDER BY DET_Year, DET_Month, rowid"),
                          {id});
    }
};

TEST_F(GatherDetailedDialog, TheYearsAndTheScheduleOfEachMethod) {
    customer(1, qs("季付客户"), 2, 200, qs("2008-02-05"), qs("2010-02-05"));
    customer(2, qs("月付客户"), 1, 300, qs("2008-03-15"), qs("2008-11-15"));
    customer(3, qs("半年客户"), 3, 100, qs("2008-09-01"), qs("2009-09-01"));
    // A stored code of 3.6 is rounded to 4 by the ledger.
    customer(4, qs("年付客户"), 3.6, 100, qs("2008-03-05"), qs("2009-03-05"));

    auto l = ledgerOf(1);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(l->windowTitle(), qs("季付客户"));
    EXPECT_EQ(years(l.get()), (QStringList{qs("2008"), qs("2009"), qs("2010")}));
    EXPECT_EQ(l->comYear->currentText(), qs("2008"));
    EXPECT_EQ(l->lblMethod->text(), qs("季付"));
    EXPECT_EQ(l->lblDateFrom->text(), qs("2008-2-5"));
    EXPECT_EQ(l->lblDateTo->text(), qs("2010-2-5"));
    EXPECT_EQ(column(l.get(), 1).join(u','), qs("1,2,3,4,5,6,7,8,9,10,11,12"));
    const QStringList quarterly = months({{2, "600.00"}, {5, "600.00"}, {8, "600.00"}, {11, "600.00"}});
    EXPECT_EQ(column(l.get(), 2), quarterly);
    l->comYear->setCurrentIndex(1);
    EXPECT_EQ(column(l.get(), 2), quarterly);
    l->comYear->setCurrentIndex(2);
    EXPECT_EQ(column(l.get(), 2), QStringList(12));

    l = ledgerOf(2);
    EXPECT_EQ(years(l.get()), QStringList{qs("2008")});
    EXPECT_EQ(column(l.get(), 2), months({{4, "300.00"},
                                          {5, "300.00"},
                                          {6, "300.00"},
                                          {7, "300.00"},
                                          {8, "300.00"},
                                          {9, "300.00"},
                                          {10, "300.00"},
                                          {11, "300.00"}}));
    l = ledgerOf(3);
    EXPECT_EQ(column(l.get(), 2), months({{9, "600.00"}}));
    l->comYear->setCurrentIndex(1);
    EXPECT_EQ(column(l.get(), 2), months({{3, "600.00"}}));
    l = ledgerOf(4);
    EXPECT_EQ(l->lblMethod->text(), qs("一年付"));
    EXPECT_EQ(column(l.get(), 2), months({{3, "1200.00"}}));
    EXPECT_TRUE(seams->messages->shown.isEmpty()) << shownTexts().join(u'|').toStdString();
}

TEST_F(GatherDetailedDialog, ContractDatesStoredInTheShortForm) {
    customer(1, qs("短日期"), 2, 200, qs("2008-2-5"), qs("2010/2/5 00:00"));
    auto l = ledgerOf(1);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(years(l.get()), (QStringList{qs("2008"), qs("2009"), qs("2010")}));
    EXPECT_EQ(l->lblDateFrom->text(), qs("2008-2-5"));
    EXPECT_EQ(l->lblDateTo->text(), qs("2010-2-5"));
    EXPECT_EQ(column(l.get(), 2), months({{2, "600.00"}, {5, "600.00"}, {8, "600.00"}, {11, "600.00"}}));
    EXPECT_TRUE(seams->messages->shown.isEmpty()) << shownTexts().join(u'|').toStdString();
}

// A month holding what is no plain amount of two decimals, or one beyond the range, stays as typed,
// every key of it; F3 says so with the focus on that month, and nothing is saved. A negative amount
// within the range corrects an earlier receipt and is saved.
TEST_F(GatherDetailedDialog, AnAmountThatIsNoNumberOrBeyondTheRangeIsRefusedByTheSave) {
    customer(1, qs("甲公司"), 1, 100, qs("2008-01-05"), qs("2009-01-05"));
    receipt(1, 2008, 1, 100);
    auto l = ledgerOf(1);
    ASSERT_TRUE(loaded);
    l->show();
    QApplication::setActiveWindow(l.get());
    for (const char* text : {"1,50", "123456789012.5", "100000000", "-100000000", "12.345", "1.2.3", ".", "-",
                             "nan", "inf", "1e400", "5y"}) {
        SCOPED_TRACE(text);
        seams->messages->shown.clear();
        enter(l.get(), 2, qs("50"));
        QLineEdit* editor = typeKeys(l.get(), 3, qs(text));
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text(), qs(text));
        QTest::keyClick(editor, Qt::Key_F3);
        EXPECT_EQ(shownTexts(), QStringList{qs("已收款输入不正确。")});
        ASSERT_EQ(seams->messages->shown.size(), 1);
        EXPECT_EQ(seams->messages->shown[0].icon(), Seams::IconExclamation);
        EXPECT_EQ(seams->messages->shown[0].title, qs("提示信息"));
        EXPECT_EQ(stored(1), QVariantList{qs("2008-1:100.0")});
        EXPECT_TRUE(l->isVisible());
        EXPECT_EQ(l->fpSpread1->text(3, 3), qs(text));
        EXPECT_EQ(l->fpSpread1->activeRow(), 3);
        QLineEdit* again = monthEditor(l.get());
        ASSERT_TRUE(again);
        EXPECT_EQ(again->text(), qs(text));
        EXPECT_EQ(QApplication::focusWidget(), again);
        QTest::keyClick(again, Qt::Key_Escape);
    }
    // Pasted as a block, the same.
    l->fpSpread1->setActiveCell(3, 4);
    QApplication::clipboard()->setText(qs("nan\ninf"));
    l->fpSpread1->clipboardPaste();
    enter(l.get(), 3, qs("0"));
    seams->messages->shown.clear();
    l->cmdSave->click();
    EXPECT_EQ(shownTexts(), QStringList{qs("已收款输入不正确。")});
    EXPECT_EQ(l->fpSpread1->activeRow(), 4);
    enter(l.get(), 4, qs("-1,234.5"));
    enter(l.get(), 5, qs("-0.5"));
    seams->messages->shown.clear();
    l->cmdSave->click();
    EXPECT_EQ(shownTexts(), QStringList{qs("收款信息保存成功。")});
    EXPECT_EQ(stored(1), (QVariantList{qs("2008-1:100.0"), qs("2008-2:50.0"), qs("2008-3:0.0"),
                                       qs("2008-4:-1234.5"), qs("2008-5:-0.5")}));
}

// What the user did not change is saved as it is stored, to the last digit; only the months he
// typed into are written.
TEST_F(GatherDetailedDialog, MonthsLeftAsShownKeepTheirStoredAmounts) {
    customer(1, qs("甲公司"), 1, 100, qs("2008-01-05"), qs("2009-01-05"));
    receipt(1, 2008, 1, 33.333);
    receipt(1, 2008, 2, 0.005);
    receipt(1, 2008, 4, 12.5);
    auto l = ledgerOf(1);
    ASSERT_TRUE(loaded);
    l->show();
    EXPECT_EQ(column(l.get(), 3), months({{1, "33.33"}, {2, "0.01"}, {4, "12.50"}}));
    // Opened and left as shown, typed again as shown, typed anew.
    typeKeys(l.get(), 1, qs("33.33"));
    enter(l.get(), 2, qs("0.01"));
    enter(l.get(), 3, qs("600"));
    enter(l.get(), 4, qs("12.5"));
    seams->messages->shown.clear();
    QTest::keyClick(l->fpSpread1->view(), Qt::Key_F3);
    EXPECT_EQ(shownTexts(), QStringList{qs("收款信息保存成功。")});
    EXPECT_EQ(queryAdmin(qs("SELECT DET_Fare FROM TBL_Income_Detail WHERE DET_CusId = 1 ORDER BY DET_Month")),
              (QVariantList{33.333, 0.005, 600.0, 12.5}));
}

TEST_F(GatherDetailedDialog, StoredMonthsOfTheYearOnly) {
    customer(1, qs("甲"), 1, 100, qs("2008-06-05"), qs("2009-06-05"));
    receipt(1, 2008, 6, 100);
    receipt(1, 2008, 13, 999);
    receipt(1, 2008, 0, 999);
    receipt(1, 2009, 1, 50.5);
    receipt(2, 2008, 7, 777);
    auto l = ledgerOf(1);
    EXPECT_EQ(l->fpSpread1->maxRows(), 12);
    EXPECT_EQ(column(l.get(), 3), months({{6, "100.00"}}));
    l->comYear->setCurrentIndex(1);
    EXPECT_EQ(column(l.get(), 3), months({{1, "50.50"}}));
}

TEST_F(GatherDetailedDialog, InsertThenUpdateThenAnEmptiedMonthIsNought) {
    customer(1, qs("甲公司"), 2, 200, qs("2008-03-15"), qs("2010-03-15"));
    frmGatherManage* list = openList();
    ASSERT_TRUE(list);
    seams->messages->shown.clear();

    QList<std::function<void(frmGatherDetailed*)>> steps = {
        [&](frmGatherDetailed* l) {
            EXPECT_EQ(years(l), (QStringList{qs("2008"), qs("2009"), qs("2010")}));
            l->comYear->setCurrentIndex(1);
            enter(l, 2, qs("600"));
            enter(l, 3, qs("33.33"));
        },
        [&](frmGatherDetailed* l) {
            l->comYear->setCurrentIndex(1);
            EXPECT_EQ(l->fpSpread1->text(3, 2), qs("600.00"));
            enter(l, 2, qs("650"));
        },
        [&](frmGatherDetailed* l) {
            l->comYear->setCurrentIndex(1);
            EXPECT_EQ(l->fpSpread1->text(3, 2), qs("650.00"));
            // Emptied: it received nothing, in its own row; an empty month without one gets none.
            enter(l, 2, QString());
            enter(l, 4, QString());
        },
    };
    const QVariantList afterEach[] = {
        {qs("2009-2:600.0"), qs("2009-3:33.33")},
        {qs("2009-2:650.0"), qs("2009-3:33.33")},
        {qs("2009-2:0.0"), qs("2009-3:33.33")},
    };
    for (int i = 0; i < steps.size(); ++i) {
        seams->dialogs->onExec = [&](QDialog* d) {
            auto* l = qobject_cast<frmGatherDetailed*>(d);
            EXPECT_TRUE(l);
            if (!l) return 0;
            l->show();
            steps[i](l);
            QTest::keyClick(l->fpSpread1, Qt::Key_F3);
            return l->result();
        };
        list->fpSpread1_DblClick(1, 1);
        EXPECT_EQ(stored(1), afterEach[i]) << i;
    }
    EXPECT_EQ(shownTexts(), QStringList(3, qs("收款信息保存成功。")));
    EXPECT_EQ(list->fpSpread1->text(L::ReceivedColumn, 1), qs("33.33"));
    EXPECT_EQ(list->fpSpread1->activeRow(), 1);
    EXPECT_TRUE(arrearsNotices().isEmpty());
}

TEST_F(GatherDetailedDialog, ASaveThatFailsWritesNothingAndStaysOpen) {
    customer(1, qs("甲公司"), 1, 100, qs("2008-01-05"), qs("2009-01-05"));
    receipt(1, 2008, 3, 100);
    receipt(1, 2008, 3, 120);
    auto l = ledgerOf(1);
    l->show();
    seams->messages->shown.clear();
    type(l.get(), 1, qs("100"));
    type(l.get(), 3, qs("300"));
    type(l.get(), 5, qs("100"));
    l->cmdSave->click();
    EXPECT_EQ(shownTexts(), QStringList{qs("收款信息保存失败。")});
    EXPECT_EQ(stored(1), (QVariantList{qs("2008-3:100.0"), qs("2008-3:120.0")}));
    EXPECT_TRUE(l->isVisible());
    EXPECT_NE(l->result(), QDialog::Accepted);
    EXPECT_EQ(column(l.get(), 3), months({{1, "100.00"}, {3, "300.00"}, {5, "100.00"}}));
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(shownKeys.isEmpty());

    // Once the doubled month is put right, the same amounts save.
    execAdmin(qs("DELETE FROM TBL_Income_Detail WHERE DET_Fare = 120"));
    seams->messages->shown.clear();
    l->cmdSave->click();
    EXPECT_EQ(shownTexts(), QStringList{qs("收款信息保存成功。")});
    EXPECT_EQ(stored(1), (QVariantList{qs("2008-1:100.0"), qs("2008-3:300.0"), qs("2008-5:100.0")}));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(shownKeys, QStringList{qs("1")});
}

TEST_F(GatherDetailedDialog, FieldStaffViewButCannotSave) {
    customer(1, qs("甲公司"), 1, 100, qs("2008-01-05"), qs("2009-01-05"));
    logOn(ClsUser::FieldStaff);
    auto l = ledgerOf(1);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(l->cmdSave->isEnabled());
    EXPECT_TRUE(l->cmdPrint->isEnabled());
    EXPECT_EQ(column(l.get(), 2)[0], qs("100.00"));
    type(l.get(), 1, qs("100"));
    QTest::keyClick(l->fpSpread1, Qt::Key_F3);
    l->cmdSave_Click();
    EXPECT_TRUE(stored(1).isEmpty());
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

TEST_F(GatherDetailedDialog, OnlyCustomersWithATotalHaveALedger) {
    customer(1, qs("无期限"), 1, 100, QVariant(), qs("2009-01-05"));
    customer(2, qs("有期限"), 1, 100, qs("2008-01-05"), qs("2009-01-05"));
    frmGatherManage* list = openList();
    ASSERT_TRUE(list);
    QStringList opened;
    seams->dialogs->onExec = [&](QDialog* d) {
        opened << d->windowTitle();
        return 0;
    };
    list->fpSpread1_DblClick(1, 1);
    list->fpSpread1_DblClick(1, 2);
    list->fpSpread1_DblClick(1, 3);
    EXPECT_EQ(opened, QStringList{qs("有期限")});
}

TEST_F(GatherDetailedDialog, EscapeCloses) {
    customer(1, qs("甲公司"), 1, 100, qs("2008-01-05"), qs("2009-01-05"));
    auto l = ledgerOf(1);
    l->show();
    QTest::keyClick(l->comYear, Qt::Key_Escape);
    EXPECT_FALSE(l->isVisible());
    EXPECT_EQ(l->result(), QDialog::Rejected);
}

} // namespace
