#include "WheelTurn.h"
#include "billing/CheckedDatePicker.h"
#include "billing/frmCusManage.h"
#include "billing/frmGatherDetailed.h"
#include "core/Database.h"
#include "core/TextCodec.h"
#include "frame/frmLoading.h"
#include "test_billing_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <functional>

namespace {

using namespace BillingTesting;

class GatherManageWindow : public BillingWindowFixture {};

TEST_F(GatherManageWindow, TheLabelOpensTheListFilledWithTheWorkedExample) {
    customer(1, qs("甲公司"), 1, 500, qs("2008-01-05"), qs("2009-01-05"));
    receipt(1, 2008, 3, 1000);
    customer(2, qs("乙公司"), 1, 500, qs("2008-01-05"), qs("2009-01-05"));
    receipt(2, 2008, 3, 1000);
    receipt(2, 2008, 4, 1500);
    // Receipts of every year count, also of years outside the contract.
    customer(3, qs("丙公司"), 2, 200, qs("2008-02-05"), qs("2010-02-05"));
    receipt(3, 2011, 1, 50);
    receipt(3, 2007, 12, 350);

    frmGatherManage* w = openList();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), qs("收款管理"));
    EXPECT_EQ(tabs(), QStringList{qs("收款管理")});
    SpreadGrid* g = w->fpSpread1;
    EXPECT_EQ(listed(w), (QStringList{qs("甲公司"), qs("乙公司"), qs("丙公司")}));
    EXPECT_EQ(g->maxRows(), 30);

    struct Cell {
        int row, col;
        const char* text;
    };
    const Cell cells[] = {
        {1, L::MethodColumn, "月付"},
        {1, L::FeeColumn, "500.00"},
        {1, L::TotalColumn, "6000.00"},
        {1, L::ReceivedColumn, "1000.00"},
        {1, L::BalanceColumn, "5000.00"},
        {1, L::PeriodColumn, "2008-1-5   ～   2009-1-5"},
        {1, L::KeyColumn, "1"},
        {1, L::DueColumn, "2500"},
        {1, L::CurrentBalanceColumn, "-1500"},
        {2, L::ReceivedColumn, "2500.00"},
        {2, L::CurrentBalanceColumn, "0"},
        {3, L::MethodColumn, "季付"},
        {3, L::TotalColumn, "4800.00"},
        {3, L::ReceivedColumn, "400.00"},
        {3, L::BalanceColumn, "4400.00"},
        {3, L::DueColumn, "600"},
        {3, L::CurrentBalanceColumn, "-200"},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(g->text(c.col, c.row), qs(c.text)) << c.row << "," << c.col;

    // One notice after the first fill, naming the customers in arrears in list order.
    ASSERT_EQ(seams->messages->shown.size(), 1) << shownTexts().join(QLatin1Char('|')).toStdString();
    const auto& box = seams->messages->shown.first();
    EXPECT_EQ(box.text, qs("当前欠费客户：甲公司 丙公司 "));
    EXPECT_EQ(box.title, qs("欠费客户提示信息"));
    EXPECT_EQ(box.buttons(), Seams::OkOnly);
    EXPECT_EQ(box.icon(), Seams::IconExclamation);
    EXPECT_TRUE(w->ArrearsList().isEmpty());
    EXPECT_TRUE(w->cmdDelete->isEnabled());
}

TEST_F(GatherManageWindow, ControlsHeadersAndColumns) {
    frmGatherManage* w = openList();
    ASSERT_TRUE(w);
    QStringList items;
    for (int i = 0; i < w->comType->count(); ++i)
        items << w->comType->itemText(i);
    EXPECT_EQ(items, (QStringList{qs("全部"), qs("月付"), qs("季付"), qs("半年付"), qs("一年付")}));
    EXPECT_EQ(w->comType->currentIndex(), 0);
    EXPECT_FALSE(w->dateStart->isChecked());
    EXPECT_FALSE(w->dateEnd->isChecked());
    EXPECT_EQ(w->btnSearch->text(), qs("查询"));
    EXPECT_EQ(w->Frame1->title(), qs("查询结果"));
    EXPECT_EQ(w->cmdDetail->text(), qs("客户管理(&R)"));
    EXPECT_EQ(w->cmdDelete->text(), qs("删除客户(F2)"));
    EXPECT_EQ(w->cmdCancel->text(), qs("关闭(F12)"));
    EXPECT_EQ(w->Line1->x() + w->Line1->width(), w->width());

    SpreadModel* m = w->fpSpread1->model();
    ASSERT_EQ(m->colHeaderRows(), 2);
    const char* tier0[] = {"客户名称", "收费 方式", "服务费   （元/月）", "收费（元）", "", "", "合同有效期"};
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(m->colHeaderText(0, c), qs(tier0[c - 1])) << c;
    const char* tier1[] = {"应收款", "已收款", "余额", "", "Cus_Id", "目前应收", "目前余额"};
    for (int c = 4; c <= 10; ++c)
        EXPECT_EQ(m->colHeaderText(1, c), qs(tier1[c - 4])) << c;
    const CellSpan* money = m->colHeaderSpanAt(0, 5);
    ASSERT_TRUE(money);
    EXPECT_EQ(money->col, 4);
    EXPECT_EQ(money->colCount, 3);
    for (int c : {1, 2, 3, 7}) {
        const CellSpan* s = m->colHeaderSpanAt(1, c);
        ASSERT_TRUE(s) << c;
        EXPECT_EQ(s->rowCount, 2) << c;
    }
    const double widths[] = {28.5, 5.37, 9, 10.87, 10.12, 9.87, 20.12};
    for (int c = 1; c <= 7; ++c) {
        EXPECT_DOUBLE_EQ(w->fpSpread1->colWidth(c), widths[c - 1]) << c;
        EXPECT_FALSE(w->fpSpread1->colHidden(c)) << c;
    }
    for (int c = 8; c <= 10; ++c)
        EXPECT_TRUE(w->fpSpread1->colHidden(c)) << c;
    EXPECT_TRUE(w->fpSpread1->lock(1, 1));
    EXPECT_DOUBLE_EQ(w->fpSpread1->rowHeight(1), 12);
}

TEST_F(GatherManageWindow, TheNoticeComesOnTheFirstActivationOnlyAndAfterEverySearch) {
    customer(1, qs("甲公司"), 1, 500, qs("2008-01-05"), qs("2009-01-05"));
    frmGatherManage* w = openList();
    ASSERT_TRUE(w);
    EXPECT_EQ(arrearsNotices().size(), 1);
    // Another window in front and this one back: no second fill, no second notice.
    open<ChildA>();
    openList();
    main->mdiArea()->setActiveSubWindow(w->frame());
    settle();
    EXPECT_EQ(arrearsNotices().size(), 1);
    // A refresh as the dialogs run it shows nothing.
    w->getInfo();
    EXPECT_EQ(arrearsNotices().size(), 1);
    EXPECT_EQ(w->ArrearsList(), qs("甲公司 "));
    w->btnSearch->click();
    EXPECT_EQ(arrearsNotices(), (QStringList{qs("当前欠费客户：甲公司 "), qs("当前欠费客户：甲公司 ")}));
}

TEST_F(GatherManageWindow, MissingDatesNullCodesAndCents) {
    // No begin date: nothing due and no total; the balance is the receipts negated.
    customer(1, qs("无期限"), 1, 500, QVariant(), qs("2009-01-05"));
    receipt(1, 2008, 1, 300);
    // A Null code and a Null fee in the middle do not end the fill.
    customer(2, qs("空方式"), QVariant(), QVariant(), qs("2008-01-05"), qs("2009-01-05"));
    receipt(2, 2008, 1, -5);
    // Six receipts of 33.33 against six months of 33.33 are no arrears.
    customer(3, qs("分毫"), 1, 33.33, qs("2007-12-01"), qs("2009-01-01"));
    for (int month = 1; month <= 6; ++month)
        receipt(3, 2008, month, 33.33);
    customer(4, qs("欠费"), 2, 100, qs("2008-01-05"), QVariant());
    customer(5, qs("最后"), 1, 100, qs("2008-01-05"), qs("2009-01-05"));

    frmGatherManage* w = openList();
    ASSERT_TRUE(w);
    SpreadGrid* g = w->fpSpread1;
    EXPECT_EQ(listed(w), (QStringList{qs("无期限"), qs("空方式"), qs("分毫"), qs("欠费"), qs("最后")}));
    EXPECT_EQ(g->text(L::TotalColumn, 1), QString());
    EXPECT_EQ(g->text(L::DueColumn, 1), QString());
    EXPECT_EQ(g->text(L::BalanceColumn, 1), qs("-300.00"));
    EXPECT_EQ(g->text(L::PeriodColumn, 1), QString());
    EXPECT_EQ(g->text(L::CurrentBalanceColumn, 1), qs("300"));

    EXPECT_EQ(g->text(L::MethodColumn, 2), QString());
    EXPECT_EQ(g->text(L::FeeColumn, 2), QString());
    EXPECT_EQ(g->text(L::TotalColumn, 2), qs("0.00"));
    EXPECT_EQ(g->text(L::DueColumn, 2), qs("0"));
    EXPECT_EQ(g->text(L::CurrentBalanceColumn, 2), qs("-5"));

    EXPECT_EQ(g->text(L::DueColumn, 3), qs("199.98"));
    // Without an end the period ends in blanks and nothing is due.
    EXPECT_EQ(g->text(L::PeriodColumn, 4), qs("2008-1-5   ～   "));
    EXPECT_EQ(g->text(L::DueColumn, 4), QString());
    EXPECT_EQ(g->text(L::DueColumn, 5), qs("500"));

    EXPECT_EQ(arrearsNotices(), QStringList{qs("当前欠费客户：空方式 最后 ")});
}

TEST_F(GatherManageWindow, DatesStoredInTheShortFormAreDatesAndOthersAreShownAsStored) {
    customer(1, qs("短日期"), 1, 500, qs("2008-1-5"), qs("2009-1-5"));
    customer(2, qs("斜线"), 1, 500, qs("2008/1/5 10:30"), qs("2009/01/05 0:00:00"));
    customer(3, qs("非日期"), 1, 500, qs("3/4/2010"), qs("2009-1-5"));
    customer(4, qs("无日"), 1, 500, qs("2008-2-30"), QVariant());
    for (int id = 1; id <= 3; ++id)
        receipt(id, 2008, 3, 1000);
    frmGatherManage* w = openList();
    ASSERT_TRUE(w);
    SpreadGrid* g = w->fpSpread1;
    for (int r = 1; r <= 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(g->text(L::TotalColumn, r), qs("6000.00"));
        EXPECT_EQ(g->text(L::DueColumn, r), qs("2500"));
        EXPECT_EQ(g->text(L::CurrentBalanceColumn, r), qs("-1500"));
        EXPECT_EQ(g->text(L::PeriodColumn, r), qs("2008-1-5   ～   2009-1-5"));
    }
    // A text that is no date is no period: no total, nothing due, and the text as it is stored.
    EXPECT_EQ(g->text(L::TotalColumn, 3), QString());
    EXPECT_EQ(g->text(L::DueColumn, 3), QString());
    EXPECT_EQ(g->text(L::PeriodColumn, 3), qs("3/4/2010   ～   2009-1-5"));
    EXPECT_EQ(g->text(L::PeriodColumn, 4), qs("2008-2-30  ～  "));
    EXPECT_EQ(arrearsNotices(), QStringList{qs("当前欠费客户：短日期 斜线 ")});

    // The date conditions read the dates the same way.
    w->dateStart->setChecked(true);
    w->dateStart->setDate(QDate(2008, 1, 5));
    w->btnSearch->click();
    EXPECT_EQ(listed(w), (QStringList{qs("短日期"), qs("斜线")}));
    w->dateStart->setChecked(false);
    w->dateEnd->setChecked(true);
    w->dateEnd->setDate(QDate(2009, 1, 4));
    w->btnSearch->click();
    EXPECT_EQ(listed(w), QStringList());
    w->dateEnd->setDate(QDate(2009, 1, 5));
    w->btnSearch->click();
    EXPECT_EQ(listed(w), (QStringList{qs("短日期"), qs("斜线"), qs("非日期")}));
}

// Dates another program wrote through SQLite or Qt: the date as written, whatever the zone.
TEST_F(GatherManageWindow, DateTimeTextsOfSqliteAndQtAreDates) {
    customer(1, qs("T形式"), 1, 500, qs("2008-01-05T10:00:00"), qs("2009-01-05T10:00:00"));
    customer(2, qs("毫秒"), 1, 500, qs("2008-01-05 10:00:00.000"), qs("2009-01-05 00:00:00.000"));
    customer(3, qs("时区"), 1, 500, qs("2008-01-05T00:00:00.000Z"), qs("2009-01-05T23:00:00-05:00"));
    for (int id = 1; id <= 3; ++id)
        receipt(id, 2008, 3, 1000);
    frmGatherManage* w = openList();
    ASSERT_TRUE(w);
    SpreadGrid* g = w->fpSpread1;
    EXPECT_EQ(listed(w), (QStringList{qs("T形式"), qs("毫秒"), qs("时区")}));
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(g->text(L::TotalColumn, r), qs("6000.00"));
        EXPECT_EQ(g->text(L::DueColumn, r), qs("2500"));
        EXPECT_EQ(g->text(L::CurrentBalanceColumn, r), qs("-1500"));
        EXPECT_EQ(g->text(L::PeriodColumn, r), qs("2008-1-5   ～   2009-1-5"));
    }
    EXPECT_EQ(arrearsNotices(), QStringList{qs("当前欠费客户：T形式 毫秒 时区 ")});
}

TEST_F(GatherManageWindow, SearchConditions) {
    customer(1, qs("北京甲"), 1, 100, qs("2008-01-05"), qs("2009-01-05"));
    customer(2, qs("北京乙"), 4, 100, qs("2008-03-01"), qs("2009-03-01"));
    customer(3, qs("上海丙"), 2, 100, QVariant(), QVariant());
    customer(4, qs("O'Neil 会计"), 3, 100, qs("2008-02-29"), qs("2008-12-31"));
    customer(5, qs("百分%之"), 1, 100, qs("2008-04-01"), qs("2008-12-31"));
    frmGatherManage* w = openList();
    ASSERT_TRUE(w);

    struct Case {
        const char* what;
        const char* name;
        int type;
        QDate from, to;
        QStringList expected;
    };
    const Case cases[] = {
        {"everything",
         "",
         0,
         {},
         {},
         {qs("北京甲"), qs("北京乙"), qs("上海丙"), qs("O'Neil 会计"), qs("百分%之")}},
        {"part of the name", "京", 0, {}, {}, {qs("北京甲"), qs("北京乙")}},
        {"an apostrophe is itself", "'N", 0, {}, {}, {qs("O'Neil 会计")}},
        {"a typed percent is a wildcard", "北%乙", 0, {}, {}, {qs("北京乙")}},
        {"yearly is code 4", "", 4, {}, {}, {qs("北京乙")}},
        {"half-yearly", "", 3, {}, {}, {qs("O'Neil 会计")}},
        {"begins on or after, Null never", "", 0, QDate(2008, 3, 1), {}, {qs("北京乙"), qs("百分%之")}},
        {"ends on or before", "", 0, {}, QDate(2009, 1, 5), {qs("北京甲"), qs("O'Neil 会计"), qs("百分%之")}},
        {"both dates", "", 0, QDate(2008, 2, 1), QDate(2008, 12, 31), {qs("O'Neil 会计"), qs("百分%之")}},
        {"all together", "北京", 1, QDate(2008, 1, 5), QDate(2009, 1, 5), {qs("北京甲")}},
    };
    for (const Case& c : cases) {
        w->txtCutName->setText(qs(c.name));
        w->comType->setCurrentIndex(c.type);
        w->dateStart->setChecked(c.from.isValid());
        if (c.from.isValid()) w->dateStart->setDate(c.from);
        w->dateEnd->setChecked(c.to.isValid());
        if (c.to.isValid()) w->dateEnd->setDate(c.to);
        w->btnSearch->click();
        EXPECT_EQ(listed(w), c.expected) << c.what;
    }
}

TEST_F(GatherManageWindow, NoMatchLeavesThirtyEmptyRowsAndNoNotice) {
    customer(1, qs("甲公司"), 1, 500, qs("2008-01-05"), qs("2009-01-05"));
    frmGatherManage* w = openList();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->cmdDelete->isEnabled());
    seams->messages->shown.clear();
    seams->clock->pauses.clear();

    w->txtCutName->setText(qs("没有这家"));
    w->btnSearch->click();
    settle();
    EXPECT_EQ(w->fpSpread1->maxRows(), 30);
    for (int r = 1; r <= 30; ++r)
        for (int c = 1; c <= L::ColumnCount; ++c)
            ASSERT_EQ(w->fpSpread1->text(c, r), QString()) << r << "," << c;
    EXPECT_EQ(seams->clock->pauses, QList<int>{2500});
    EXPECT_FALSE(frmLoading::instance() && frmLoading::instance()->isVisible());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_FALSE(w->cmdDetail->isEnabled());
    EXPECT_TRUE(seams->messages->shown.isEmpty());
    // A press on the emptied list offers nothing.
    w->fpSpread1_MouseDown();
    EXPECT_FALSE(w->cmdDelete->isEnabled());
}

TEST_F(GatherManageWindow, DeleteAsksAndKeepsTheReceipts) {
    customer(1, qs("甲公司"), 1, 500, qs("2008-01-05"), qs("2009-01-05"));
    customer(2, qs("乙公司"), 1, 500, qs("2008-01-05"), qs("2009-01-05"));
    receipt(1, 2008, 1, 3000);
    frmGatherManage* w = openList();
    ASSERT_TRUE(w);
    seams->messages->shown.clear();

    w->fpSpread1->setActiveCell(1, 1);
    seams->messages->answers = {Seams::AnswerNo};
    w->cmdDelete->click();
    ASSERT_EQ(seams->messages->shown.size(), 1);
    const auto& ask = seams->messages->shown.first();
    EXPECT_EQ(ask.text, qs("确定要删除该客户吗？"));
    EXPECT_EQ(ask.title, qs("确认删除"));
    EXPECT_EQ(ask.style, Seams::YesNo);
    EXPECT_EQ(count("TBL_Income_Basic"), 2);
    EXPECT_EQ(listed(w).size(), 2);

    seams->messages->answers = {Seams::AnswerYes};
    press(w->fpSpread1, Qt::Key_F2);
    EXPECT_EQ(shownTexts().mid(1), (QStringList{qs("确定要删除该客户吗？"), qs("删除数据成功 ")}));
    EXPECT_EQ(seams->messages->shown.last().title, QString());
    EXPECT_EQ(seams->messages->shown.last().style, Seams::OkOnly);
    EXPECT_EQ(listed(w), QStringList{qs("乙公司")});
    EXPECT_EQ(w->fpSpread1->maxRows(), 29);
    EXPECT_EQ(queryAdmin(qs("SELECT CUS_Id FROM TBL_Income_Basic")), QVariantList{2});
    EXPECT_EQ(count("TBL_Income_Detail"), 1);

    // An empty row asks nothing.
    seams->messages->shown.clear();
    w->fpSpread1->setActiveCell(1, 5);
    w->cmdDelete->click();
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

TEST_F(GatherManageWindow, AKeyBeyondThirtyTwoBitsIsDeleted) {
    const qint64 key = (qint64(1) << 31) + 5;
    customer(key, qs("大号客户"), 1, 500, qs("2008-01-05"), qs("2009-01-05"));
    customer(2, qs("乙公司"), 1, 500, qs("2008-01-05"), qs("2009-01-05"));
    frmGatherManage* w = openList();
    ASSERT_TRUE(w);
    const int row = rowOf(w, key);
    ASSERT_GT(row, 0);
    seams->messages->shown.clear();
    w->fpSpread1->setActiveCell(1, row);
    seams->messages->answers = {Seams::AnswerYes};
    w->cmdDelete->click();
    EXPECT_EQ(shownTexts(), (QStringList{qs("确定要删除该客户吗？"), qs("删除数据成功 ")}));
    EXPECT_EQ(queryAdmin(qs("SELECT CUS_Id FROM TBL_Income_Basic")), QVariantList{2});
    EXPECT_EQ(listed(w), QStringList{qs("乙公司")});
}

TEST_F(GatherManageWindow, ASearchThatCannotReachTheDatabaseShowsNoEarlierNotice) {
    customer(1, qs("甲公司"), 1, 500, qs("2008-01-05"), qs("2009-01-05"));
    frmGatherManage* w = openList();
    ASSERT_TRUE(w);
    // A refresh as the dialogs run it remembers the names without a notice.
    w->getInfo();
    ASSERT_EQ(w->ArrearsList(), qs("甲公司 "));
    ASSERT_FALSE(Database::SharedConnection()->isOpen());
    ASSERT_TRUE(QFile::rename(file(qs("DB/Admin.zov")), file(qs("DB/Admin.away"))));
    seams->messages->shown.clear();
    w->btnSearch->click();
    EXPECT_EQ(shownTexts(), QStringList{qs("数据库连接错误。")});
    EXPECT_TRUE(w->ArrearsList().isEmpty());
    ASSERT_TRUE(QFile::rename(file(qs("DB/Admin.away")), file(qs("DB/Admin.zov"))));
}

TEST_F(GatherManageWindow, TheArrearsNoticeOfTenThousandCustomersFitsTheScreen) {
    execAdmin(qs("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                 "INSERT INTO TBL_Income_Basic (CUS_Id, CUS_Name, CUS_PayMethod, CUS_MonthlyPay, "
                 "CUS_ContractValidBegin, CUS_ContractValidEnd) "
                 "SELECT i, '客户' || i || '代理记账有限公司', 1, 500, '2008-01-05', '2009-01-05' FROM n"));
    frmGatherManage* w = openList();
    ASSERT_TRUE(w);
    ASSERT_EQ(arrearsNotices().size(), 1);
    EXPECT_TRUE(
        arrearsNotices()[0].startsWith(qs("当前欠费客户：客户1代理记账有限公司 客户2代理记账有限公司 ")));
    w->getInfo();
    const TestSeams::SeenBox seen = TestSeams::ShowForReal(*seams, [w] {
        w->ShowCusList();
        return 0;
    });
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, qs("欠费客户提示信息"));
    EXPECT_LE(seen.frame.height(), seen.screen.height());
    EXPECT_EQ(seen.button, qs("确定"));
    EXPECT_TRUE(seen.buttonInSight) << seen.frame.height() << " of " << seen.screen.height();
    // Every name is in it, one a line.
    const QStringList lines = seen.items.split(u'\n');
    ASSERT_EQ(lines.size(), 10000);
    EXPECT_EQ(lines.first(), qs("客户1代理记账有限公司"));
    EXPECT_EQ(lines.last(), qs("客户10000代理记账有限公司"));
    EXPECT_TRUE(w->ArrearsList().isEmpty());
}

TEST_F(GatherManageWindow, FieldStaffCannotDeleteEvenByTheHandler) {
    customer(1, qs("甲公司"), 1, 500, qs("2008-01-05"), qs("2009-01-05"));
    logOn(ClsUser::FieldStaff);
    frmGatherManage* w = open<frmGatherManage>();
    ASSERT_TRUE(w);
    EXPECT_EQ(listed(w), QStringList{qs("甲公司")});
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    w->fpSpread1_MouseDown();
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    seams->messages->shown.clear();
    w->fpSpread1->setActiveCell(1, 1);
    w->cmdDelete_Click();
    press(w->fpSpread1, Qt::Key_F2);
    EXPECT_TRUE(seams->messages->shown.isEmpty());
    EXPECT_EQ(count("TBL_Income_Basic"), 1);
}

// A wheel turned to scroll past the search conditions changes no date the user set.
TEST_F(GatherManageWindow, OnlyTheDatePickerWithTheFocusTakesTheWheel) {
    frmGatherManage* w = openList();
    ASSERT_TRUE(w);
    QApplication::setActiveWindow(w->window());
    settle();
    for (CheckedDatePicker* picker : {w->dateStart, w->dateEnd}) {
        SCOPED_TRACE(picker == w->dateStart ? "dateStart" : "dateEnd");
        picker->setChecked(true);
        picker->setDate(QDate(2008, 1, 5));
        QDateEdit* edit = picker->dateEdit();
        EXPECT_NE(edit->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
        w->txtCutName->setFocus();
        ASSERT_TRUE(w->txtCutName->hasFocus());
        TurnWheel(edit, 1);
        TurnWheel(edit, -3);
        EXPECT_EQ(picker->date(), QDate(2008, 1, 5));
        EXPECT_TRUE(w->txtCutName->hasFocus());
        // With the focus it steps as before.
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        TurnWheel(edit, 1);
        EXPECT_NE(picker->date(), QDate(2008, 1, 5));
    }
}

// After a dialog's save the list is refilled and the customer found again by his key: a row number
// would now name another customer, whom the customer commands would then act on.
TEST_F(GatherManageWindow, AfterADialogsSaveTheHighlightIsTheSameCustomerOrNone) {
    struct Case {
        const char* label;
        bool ledger;                     // the receipts ledger, else the terms editor
        std::function<void()> meanwhile; // done by another program while the dialog is open
        bool stillListed;                // the customer still matches the search
    };
    const Case cases[] = {
        {"terms, a customer added before him", false,
         [&] { customer(2, qs("乙公司"), 1, 500, qs("2008-01-05"), qs("2009-01-05")); }, true},
        {"terms changed out of the search", false, [] {}, false},
        {"ledger, a customer added before him", true,
         [&] { customer(2, qs("乙公司"), 1, 500, qs("2008-01-05"), qs("2009-01-05")); }, true},
        {"ledger, terms changed out of the search meanwhile", true,
         [&] { execAdmin(qs("UPDATE TBL_Income_Basic SET CUS_PayMethod = 2 WHERE CUS_Id = 3")); }, false},
    };
    frmGatherManage* w = openList();
    ASSERT_TRUE(w);
    QTableView* v = w->fpSpread1->view();
    const auto rowAt = [&](int row) {
        return v->visualRect(w->fpSpread1->model()->index(row - 1, 0)).center();
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.label);
        execAdmin(qs("DELETE FROM TBL_Income_Basic"));
        customer(1, qs("甲公司"), 1, 500, qs("2008-01-05"), qs("2009-01-05"));
        customer(3, qs("丙公司"), 1, 500, qs("2008-01-05"), qs("2009-01-05"));
        // The monthly payers listed, the second one clicked.
        w->comType->setCurrentIndex(1);
        w->btnSearch->click();
        ASSERT_EQ(listed(w), (QStringList{qs("甲公司"), qs("丙公司")}));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, rowAt(2));
        ASSERT_EQ(w->fpSpread1->activeRow(), 2);
        seams->messages->shown.clear();

        int execs = 0;
        seams->dialogs->onExec = [&](QDialog* d) {
            ++execs;
            t.meanwhile();
            if (auto* ledger = qobject_cast<frmGatherDetailed*>(d)) {
                EXPECT_EQ(ledger->CusId, qs("3"));
                SpreadModel* m = ledger->fpSpread1->model();
                m->setData(m->index(0, 2), qs("100"), Qt::EditRole);
                QTest::keyClick(ledger->fpSpread1, Qt::Key_F3);
            } else if (auto* terms = qobject_cast<frmCusManage*>(d)) {
                EXPECT_EQ(terms->CusId, qs("3"));
                if (!t.stillListed) terms->comMethod->setCurrentIndex(3); // "年付"
                QTest::keyClick(terms->txtMonthlyPay, Qt::Key_F3);
            }
            return d->result();
        };
        if (t.ledger) {
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, rowAt(2));
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, rowAt(2));
        } else {
            w->cmdDetail->click();
        }
        settle();
        ASSERT_EQ(execs, 1);
        const QModelIndexList highlighted = v->selectionModel()->selectedRows();
        if (t.stillListed) {
            EXPECT_EQ(listed(w), (QStringList{qs("甲公司"), qs("乙公司"), qs("丙公司")}));
            EXPECT_EQ(w->fpSpread1->activeRow(), 3);
            ASSERT_EQ(highlighted.size(), 1);
            EXPECT_EQ(highlighted[0].row(), 2);
            continue;
        }
        EXPECT_EQ(listed(w), QStringList{qs("甲公司")});
        EXPECT_EQ(w->fpSpread1->activeRow(), 0);
        EXPECT_TRUE(highlighted.isEmpty());
        // Until a row is picked, F2 and the customer command act on nobody.
        seams->messages->shown.clear();
        v->setFocus();
        press(v, Qt::Key_F2);
        w->cmdDetail->click();
        EXPECT_EQ(execs, 1);
        EXPECT_TRUE(seams->messages->shown.isEmpty());
        EXPECT_EQ(count("TBL_Income_Basic"), 2);
        // The row picked is the one deleted.
        press(v, Qt::Key_Down);
        EXPECT_EQ(w->fpSpread1->activeRow(), 1);
        seams->messages->answers = {Seams::AnswerNo};
        press(v, Qt::Key_F2);
        EXPECT_EQ(shownTexts(), QStringList{qs("确定要删除该客户吗？")});
    }
}

TEST_F(GatherManageWindow, KeysMoveOnAndClose) {
    frmGatherManage* w = openList();
    ASSERT_TRUE(w);
    w->txtCutName->setFocus();
    settle();
    press(w->txtCutName, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), w->txtCutName);
    press(w->comType, Qt::Key_F12);
    EXPECT_FALSE(ChildForm::Instance<frmGatherManage>());
    EXPECT_TRUE(tabs().isEmpty());
}

TEST_F(GatherManageWindow, AListThatCannotBeReadIsAnInternalErrorOfTheSearch) {
    frmGatherManage* w = openList();
    ASSERT_TRUE(w);
    for (int id = 1; id <= 40; ++id)
        execAdmin(qs("INSERT INTO TBL_Income_Basic (CUS_Id, CUS_Name) VALUES (?, ?)"),
                  {id, qs("客户%1").arg(id)});
    execAdmin(qs("DROP TABLE TBL_Income_Detail"));
    seams->messages->shown.clear();
    w->btnSearch->click();
    EXPECT_EQ(shownTexts(), QStringList{qs("程序发生内部错误！")});
    // The customers are still counted: the rows taken for them go again, the shortest list stays.
    EXPECT_EQ(w->fpSpread1->maxRows(), 30);
    EXPECT_TRUE(w->fpSpread1->text(1, 1).isEmpty());
}

// Customers that cannot even be counted are the same failure of the search, logged once.
TEST_F(GatherManageWindow, CustomersThatCannotBeCountedAreOneFailureLoggedOnce) {
    frmGatherManage* w = openList();
    ASSERT_TRUE(w);
    execAdmin(qs("DROP TABLE TBL_Income_Basic"));
    QDir(file(qs("Logs"))).removeRecursively();
    seams->messages->shown.clear();
    w->btnSearch->click();
    EXPECT_EQ(shownTexts(), QStringList{qs("程序发生内部错误！")});
    EXPECT_EQ(w->fpSpread1->maxRows(), 30);
    QString log;
    for (const QFileInfo& f : QDir(file(qs("Logs"))).entryInfoList(QDir::Files)) {
        QFile day(f.filePath());
        if (day.open(QIODevice::ReadOnly)) log += TextCodec::fromAnsi(day.readAll());
    }
    EXPECT_EQ(log.count(qs("   ForEachRow    ")), 1) << log.toStdString();
}

} // namespace
