#include "billing/CheckedDatePicker.h"
#include "billing/frmCusManage.h"
#include "frame/StoredDateEdit.h"
#include "test_billing_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace BillingTesting;

class CusManageDialog : public BillingWindowFixture {
protected:
    std::unique_ptr<frmCusManage> editorOf(int id) { return dialogOf<frmCusManage>(id, 3); }
};

TEST_F(CusManageDialog, LoadsTheTermsAndTodayForMissingDates) {
    customer(1, qs("甲公司"), 4, 33.5, qs("2008-01-05"), qs("2009-01-05"));
    customer(2, QVariant(), 2, 500, QVariant(), QVariant());
    auto editor = editorOf(1);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(editor->windowTitle(), qs("甲公司"));
    EXPECT_EQ(editor->comMethod->currentText(), qs("年付"));
    EXPECT_EQ(editor->txtMonthlyPay->text(), qs("33.5"));
    EXPECT_EQ(editor->DTPickerStart->date(), QDate(2008, 1, 5));
    EXPECT_EQ(editor->DTPickerEnd->date(), QDate(2009, 1, 5));
    EXPECT_EQ(editor->cmdSave->text(), qs("保存(F3)"));
    EXPECT_EQ(editor->cmdCancel->text(), qs("关闭(F12)"));

    editor = editorOf(2);
    EXPECT_EQ(editor->windowTitle(), QString());
    EXPECT_EQ(editor->comMethod->currentText(), qs("季付"));
    EXPECT_EQ(editor->DTPickerStart->date(), QDate(2008, 6, 20));
    EXPECT_EQ(editor->DTPickerEnd->date(), QDate(2008, 6, 20));
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

TEST_F(CusManageDialog, AFieldThatCannotBeShownLeavesTheOthersLoaded) {
    customer(1, qs("甲公司"), QVariant(), QVariant(), qs("2008-01-05"), qs("2009-01-05"));
    customer(2, qs("乙公司"), 7, 500, qs("2008-01-05"), qs("2009-01-05"));
    auto editor = editorOf(1);
    EXPECT_EQ(shownTexts(), QStringList{qs("程序发生内部错误！")});
    EXPECT_EQ(editor->comMethod->currentIndex(), -1);
    EXPECT_EQ(editor->txtMonthlyPay->text(), qs("0.00"));
    EXPECT_EQ(editor->DTPickerStart->date(), QDate(2008, 1, 5));
    EXPECT_EQ(editor->DTPickerEnd->date(), QDate(2009, 1, 5));
    editor = editorOf(2);
    EXPECT_EQ(editor->comMethod->currentIndex(), -1);
    EXPECT_EQ(editor->txtMonthlyPay->text(), qs("500"));
}

TEST_F(CusManageDialog, TheChecksInTheirOrder) {
    customer(1, qs("甲公司"), 1, 500, qs("2008-01-05"), qs("2009-01-05"));
    auto editor = editorOf(1);
    editor->show();
    QApplication::setActiveWindow(editor.get());
    settle();
    struct Case {
        const char* what;
        const char* fee;
        QDate start, end;
        bool passes;
        const char* message; // "" none
        QWidget* focus;
    };
    const QDate d5(2008, 1, 5);
    const Case cases[] = {
        {"blank", "   ", d5, d5, false, "月服务费不能为空。", nullptr},
        {"negative", "-1", d5, d5, false, "月服务费输入不正确。", editor->txtMonthlyPay},
        {"above the range", "100000000", d5, d5, false, "月服务费输入不正确。", editor->txtMonthlyPay},
        {"the largest", "99999999.99", d5, d5, true, "", nullptr},
        {"nought", "0", d5, d5, true, "", nullptr},
        {"not a number", "nan", d5, d5, false, "月服务费输入不正确。", editor->txtMonthlyPay},
        {"infinite", "inf", d5, d5, false, "月服务费输入不正确。", editor->txtMonthlyPay},
        {"beyond every double", "1e400", d5, d5, false, "月服务费输入不正确。", editor->txtMonthlyPay},
        {"no number", ".", d5, d5, false, "月服务费输入不正确。", editor->txtMonthlyPay},
        {"two points", "1.2.", d5, d5, false, "月服务费输入不正确。", editor->txtMonthlyPay},
        {"end before start", "500", d5, QDate(2008, 1, 4), false, "合同日期输入不正确。",
         editor->DTPickerStart},
        {"same day", "500", d5, d5, true, "", nullptr},
        {"different days", "500", d5, QDate(2009, 1, 4), true,
         "合同开始日期和结束日期不在同一天，\n可能造成软件无法正确计算费用。", nullptr},
    };
    for (const Case& c : cases) {
        seams->messages->shown.clear();
        editor->cmdCancel->setFocus();
        editor->txtMonthlyPay->setText(qs(c.fee));
        editor->DTPickerStart->setDate(c.start);
        editor->DTPickerEnd->setDate(c.end);
        EXPECT_EQ(editor->chkData(), c.passes) << c.what;
        EXPECT_EQ(shownTexts(), qs(c.message).isEmpty() ? QStringList() : QStringList{qs(c.message)})
            << c.what;
        for (const auto& box : seams->messages->shown) {
            EXPECT_EQ(box.icon(), Seams::IconExclamation) << c.what;
            EXPECT_EQ(box.title, qs("提示信息")) << c.what;
        }
        if (c.focus) {
            EXPECT_EQ(QApplication::focusWidget(), c.focus) << c.what;
        }
    }
    // A refused input stays as typed.
    editor->txtMonthlyPay->setText(qs("-1"));
    editor->cmdSave_Click();
    EXPECT_EQ(editor->txtMonthlyPay->text(), qs("-1"));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(refreshes, 0);
}

TEST_F(CusManageDialog, WithoutAPayMethodNothingIsSaved) {
    customer(1, qs("甲公司"), QVariant(), 500, qs("2008-01-05"), qs("2009-01-05"));
    customer(2, qs("乙公司"), 7, 500, qs("2008-01-05"), qs("2009-01-05"));
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        auto editor = editorOf(id);
        editor->show();
        QApplication::setActiveWindow(editor.get());
        settle();
        ASSERT_EQ(editor->comMethod->currentIndex(), -1);
        seams->messages->shown.clear();
        editor->txtMonthlyPay->setText(qs("800"));
        editor->cmdSave->click();
        EXPECT_EQ(shownTexts(), QStringList{qs("请选择支付方式。")});
        EXPECT_EQ(seams->messages->shown.value(0).icon(), Seams::IconExclamation);
        EXPECT_EQ(QApplication::focusWidget(), editor->comMethod);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(queryAdmin(qs("SELECT CUS_MonthlyPay FROM TBL_Income_Basic WHERE CUS_Id = ?"), {id}),
                  QVariantList{500.0});
        // Once a method is chosen the terms are saved.
        seams->messages->shown.clear();
        editor->comMethod->setCurrentIndex(1);
        editor->cmdSave->click();
        EXPECT_EQ(shownTexts(), QStringList{qs("用户信息保存成功。")});
        EXPECT_EQ(queryAdmin(qs("SELECT CUS_PayMethod || '|' || CUS_MonthlyPay FROM TBL_Income_Basic "
                                "WHERE CUS_Id = ?"),
                             {id}),
                  QVariantList{qs("2|800.0")});
    }
}

TEST_F(CusManageDialog, StoredDatesInEveryFormAndTextsThatAreNoDate) {
    customer(1, qs("短日期"), 1, 500, qs("2008-1-5"), qs("2009/1/5 10:30"));
    customer(2, qs("非日期"), 1, 500, qs("3/4/2010"), qs("2009-1-5"));
    auto editor = editorOf(1);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(editor->DTPickerStart->date(), QDate(2008, 1, 5));
    EXPECT_EQ(editor->DTPickerEnd->date(), QDate(2009, 1, 5));
    seams->messages->shown.clear();
    editor->cmdSave->click();
    EXPECT_EQ(shownTexts(), QStringList{qs("用户信息保存成功。")});
    // What the console writes is ISO.
    EXPECT_EQ(queryAdmin(qs("SELECT CUS_ContractValidBegin || '|' || CUS_ContractValidEnd FROM "
                            "TBL_Income_Basic WHERE CUS_Id = 1")),
              QVariantList{qs("2008-01-05|2009-01-05")});

    // A text that is no date is shown as it is stored, never as a date of its own making, and a
    // save keeps it.
    editor = editorOf(2);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(editor->DTPickerStart->text(), qs("3/4/2010"));
    EXPECT_EQ(editor->DTPickerEnd->date(), QDate(2009, 1, 5));
    editor->txtMonthlyPay->setText(qs("600"));
    seams->messages->shown.clear();
    editor->cmdSave->click();
    EXPECT_EQ(shownTexts(), QStringList{qs("用户信息保存成功。")});
    const auto stored = [this] {
        return queryAdmin(qs("SELECT CUS_MonthlyPay || '|' || CUS_ContractValidBegin || '|' || "
                             "CUS_ContractValidEnd FROM TBL_Income_Basic WHERE CUS_Id = 2"));
    };
    EXPECT_EQ(stored(), QVariantList{qs("600.0|3/4/2010|2009-01-05")});
    // A date the user picks replaces it.
    editor = editorOf(2);
    editor->DTPickerStart->setDate(QDate(2008, 1, 5));
    editor->cmdSave->click();
    EXPECT_EQ(stored(), QVariantList{qs("600.0|2008-01-05|2009-01-05")});
}

TEST_F(CusManageDialog, TheFeeBoxKeepsDigitsAndPoints) {
    customer(1, qs("甲公司"), 1, 500, qs("2008-01-05"), qs("2009-01-05"));
    auto editor = editorOf(1);
    editor->txtMonthlyPay->clear();
    QTest::keyClicks(editor->txtMonthlyPay, qs("-5a 0.5x"));
    EXPECT_EQ(editor->txtMonthlyPay->text(), qs("50.5"));

    // Characters no key filter sees as printable, and what an input method hands over.
    editor->txtMonthlyPay->clear();
    for (const QString& typed : {qs("\xE2\x80\xAE"), qs("\xF0\xA0\x80\x80"), qs("7")})
        QTest::sendKeyEvent(QTest::Click, editor->txtMonthlyPay, Qt::Key_unknown, typed, Qt::NoModifier);
    QInputMethodEvent composed;
    composed.setCommitString(qs("一2二.5"));
    QApplication::sendEvent(editor->txtMonthlyPay, &composed);
    EXPECT_EQ(editor->txtMonthlyPay->text(), qs("72.5"));
}

TEST_F(CusManageDialog, ASaveFromTheListIsStoredAsIsoDatesAndFoundByTheDateFilter) {
    customer(1, qs("甲公司"), 1, 500, qs("2008-01-05"), qs("2009-01-05"));
    customer(2, qs("乙公司"), 1, 100, QVariant(), QVariant());
    frmGatherManage* list = openList();
    ASSERT_TRUE(list);
    ASSERT_EQ(rowOf(list, 2), 2);
    ASSERT_TRUE(list->cmdDetail->isEnabled());
    seams->messages->shown.clear();

    int execs = 0;
    seams->dialogs->onExec = [&](QDialog* d) {
        ++execs;
        auto* editor = qobject_cast<frmCusManage*>(d);
        EXPECT_TRUE(editor);
        if (!editor) return 0;
        EXPECT_EQ(editor->windowTitle(), qs("乙公司"));
        editor->comMethod->setCurrentIndex(3); // "年付"
        editor->txtMonthlyPay->setText(qs("1200.5"));
        editor->DTPickerStart->setDate(QDate(2008, 3, 1));
        editor->DTPickerEnd->setDate(QDate(2009, 3, 1));
        QTest::keyClick(editor->txtMonthlyPay, Qt::Key_F3);
        return editor->result();
    };
    list->fpSpread1->setActiveCell(1, 2);
    list->cmdDetail->click();
    EXPECT_EQ(execs, 1);
    EXPECT_EQ(queryAdmin(qs(
                  "SELECT CUS_PayMethod || '|' || CUS_MonthlyPay || '|' || CUS_ContractValidBegin || '|' || "
                  "CUS_ContractValidEnd FROM TBL_Income_Basic WHERE CUS_Id = 2")),
              QVariantList{qs("4|1200.5|2008-03-01|2009-03-01")});
    EXPECT_EQ(queryAdmin(qs("SELECT typeof(CUS_MonthlyPay) FROM TBL_Income_Basic WHERE CUS_Id = 2")),
              QVariantList{qs("real")});
    // Saved, refilled, the customer's row active again, and no arrears notice.
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(seams->messages->shown[0].text, qs("用户信息保存成功。"));
    EXPECT_EQ(seams->messages->shown[0].icon(), Seams::IconInformation);
    EXPECT_EQ(list->fpSpread1->text(L::MethodColumn, 2), qs("一年付"));
    EXPECT_EQ(list->fpSpread1->text(L::PeriodColumn, 2), qs("2008-3-1   ～   2009-3-1"));
    EXPECT_EQ(list->fpSpread1->activeRow(), 2);
    EXPECT_EQ(list->fpSpread1->activeCol(), 1);

    list->dateStart->setChecked(true);
    list->dateStart->setDate(QDate(2008, 3, 1));
    list->btnSearch->click();
    EXPECT_EQ(listed(list), QStringList{qs("乙公司")});
}

// A slip of the keys in the fee is refused input like a negative fee, not a failure of the program:
// the dialog stays open on the fee as typed and the customer's row is left as it was.
TEST_F(CusManageDialog, AFeeTypedWithTooManyPointsOrNoDigitIsRefused) {
    customer(1, qs("甲公司"), 1, 500, qs("2008-01-05"), qs("2009-01-05"));
    auto editor = editorOf(1);
    editor->show();
    QApplication::setActiveWindow(editor.get());
    settle();
    for (const char* typed : {"1.2.3", ".", ".."}) {
        SCOPED_TRACE(typed);
        editor->txtMonthlyPay->setFocus();
        editor->txtMonthlyPay->clear();
        QTest::keyClicks(editor->txtMonthlyPay, qs(typed));
        editor->comMethod->setFocus();
        seams->messages->shown.clear();
        QTest::keyClick(editor->comMethod, Qt::Key_F3);
        EXPECT_EQ(shownTexts(), QStringList{qs("月服务费输入不正确。")});
        ASSERT_EQ(seams->messages->shown.size(), 1);
        EXPECT_EQ(seams->messages->shown[0].icon(), Seams::IconExclamation);
        EXPECT_EQ(QApplication::focusWidget(), editor->txtMonthlyPay);
        EXPECT_EQ(editor->txtMonthlyPay->text(), qs(typed));
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(queryAdmin(qs("SELECT CUS_MonthlyPay || ',' || CUS_PayMethod FROM TBL_Income_Basic")),
                  QVariantList{qs("500.0,1")});
    }
    EXPECT_EQ(refreshes, 0);
}

TEST_F(CusManageDialog, AnUpdateThatChangesNothingKeepsTheDialogOpen) {
    customer(1, qs("甲公司"), 1, 500, qs("2008-01-05"), qs("2009-01-05"));
    auto editor = editorOf(1);
    editor->show();
    execAdmin(qs("DELETE FROM TBL_Income_Basic"));
    seams->messages->shown.clear();
    editor->cmdSave->click();
    EXPECT_EQ(shownTexts(), QStringList{qs("用户信息保存失败。")});
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(refreshes, 0);
    // The list's cell goes back to the customer's row all the same.
    EXPECT_EQ(shownKeys, QStringList{qs("1")});
}

TEST_F(CusManageDialog, FieldStaffCannotSave) {
    customer(1, qs("甲公司"), 1, 500, qs("2008-01-05"), qs("2009-01-05"));
    logOn(ClsUser::FieldStaff);
    auto editor = editorOf(1);
    editor->txtMonthlyPay->setText(qs("800"));
    editor->cmdSave_Click();
    EXPECT_EQ(queryAdmin(qs("SELECT CUS_MonthlyPay FROM TBL_Income_Basic")), QVariantList{500.0});
}

} // namespace
