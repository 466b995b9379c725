#include "WheelTurn.h"
#include "frame/test_main_fixture.h"
#include "reports/LogWindows.h"
#include "reports/frmLookLog.h"
#include "reports/frmLookLogSelect.h"
#include "sheet/SpreadGrid.h"
#include "test_log_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace LogTesting;

class LogFilterTest : public LogWindowFixture {
protected:
    void SetUp() override {
        LogWindowFixture::SetUp();
        seams->clock->current = QDateTime(QDate(2009, 6, 10), QTime(14, 3, 5));
    }
    void TearDown() override {
        if (frmLookLogSelect* d = frmLookLogSelect::instance()) d->close();
        settle();
        LogWindowFixture::TearDown();
    }

    frmLookLogSelect* openFilter() {
        logWindow()->cmdSel->click();
        settle();
        return frmLookLogSelect::instance();
    }
    // Runs the filter over June 2009 with the user text and the operation typed or chosen.
    frmLookLog* filter(const QString& user, const QString& operation) {
        frmLookLogSelect* d = openFilter();
        EXPECT_TRUE(d);
        if (!d) return nullptr;
        d->txtName->setText(user);
        d->CmbOperate->setCurrentText(operation);
        d->btnSelect->click();
        settle();
        return ChildForm::Instance<frmLookLog>();
    }
    // One row a minute on 2009-06-02, with these operations.
    void storeOperations(const QStringList& operations, const QString& user = qs("张三")) {
        int minute = 0;
        for (const QString& op : operations)
            store(qs("c"), qs("2009-06-02 10:%1:00").arg(minute++, 2, 10, QLatin1Char('0')), user, op);
    }
};

TEST(LogFilterMonth, TheDefaultsAreTheFirstAndLastDayOfTheMonth) {
    struct Case {
        QDate today, first, last;
    } cases[] = {
        {QDate(2009, 6, 10), QDate(2009, 6, 1), QDate(2009, 6, 30)},
        {QDate(2009, 12, 15), QDate(2009, 12, 1), QDate(2009, 12, 31)},
        {QDate(2008, 2, 10), QDate(2008, 2, 1), QDate(2008, 2, 29)},
        {QDate(2009, 2, 28), QDate(2009, 2, 1), QDate(2009, 2, 28)},
        {QDate(2000, 2, 1), QDate(2000, 2, 1), QDate(2000, 2, 29)},
        {QDate(2009, 1, 31), QDate(2009, 1, 1), QDate(2009, 1, 31)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frmLookLogSelect::FirstDayOfMonth(c.today), c.first) << c.today.toString().toStdString();
        EXPECT_EQ(frmLookLogSelect::LastDayOfMonth(c.today), c.last) << c.today.toString().toStdString();
    }
}

TEST_F(LogFilterTest, TheDialogOpensWithTheMonthOfTheClockAndEveryOperation) {
    seams->clock->current = QDateTime(QDate(2008, 2, 10), QTime(9, 0));
    frmLookLogSelect* d = openFilter();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), qs("日志过滤"));
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->CmbTimeBegin->date(), QDate(2008, 2, 1));
    EXPECT_EQ(d->CmbTimeEnd->date(), QDate(2008, 2, 29));
    EXPECT_TRUE(d->txtName->text().isEmpty());
    QStringList items;
    for (int i = 0; i < d->CmbOperate->count(); ++i)
        items << d->CmbOperate->itemText(i);
    EXPECT_EQ(items, (QStringList{qs("结账"), qs("反结账"), qs("删除账套"), qs("账套变名"), qs("全部")}));
    EXPECT_EQ(d->CmbOperate->currentText(), qs("全部"));
    for (auto [label, text] : {std::pair{d->Label1, "开始时期："},
                               {d->Label2, "结束时期："},
                               {d->Label3, "用户名称："},
                               {d->Label4, "操作："}})
        EXPECT_EQ(label->text(), qs(text));
    EXPECT_EQ(d->btnSelect->text(), qs("查询(&F)"));
    EXPECT_EQ(d->btnExit->text(), qs("关闭(F12)"));
}

TEST_F(LogFilterTest, OneDialogAtATimeKeepsItsValuesUntilItCloses) {
    frmLookLogSelect* d = openFilter();
    d->txtName->setText(qs("张"));
    EXPECT_EQ(openFilter(), d);
    EXPECT_EQ(d->txtName->text(), qs("张"));
    QTest::keyClick(d->txtName, Qt::Key_F12);
    settle();
    EXPECT_EQ(frmLookLogSelect::instance(), nullptr);
    frmLookLogSelect* again = openFilter();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->txtName->text().isEmpty());
}

TEST_F(LogFilterTest, EnterMovesToTheNextField) {
    frmLookLogSelect* d = openFilter();
    d->activateWindow();
    d->txtName->setFocus();
    QTest::keyClick(d->txtName, Qt::Key_Return);
    EXPECT_TRUE(d->CmbOperate->hasFocus() || d->CmbOperate->isAncestorOf(QApplication::focusWidget()));
}

// A wheel passing over a date box on its way changes no date the user set.
TEST_F(LogFilterTest, OnlyTheDateBoxWithTheFocusTakesTheWheel) {
    frmLookLogSelect* d = openFilter();
    ASSERT_TRUE(d);
    d->activateWindow();
    for (QDateEdit* box : {d->CmbTimeBegin, d->CmbTimeEnd}) {
        const QDate shown = box->date();
        EXPECT_NE(box->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
        d->txtName->setFocus();
        ASSERT_TRUE(d->txtName->hasFocus());
        TurnWheel(box, 1);
        TurnWheel(box, -2);
        EXPECT_EQ(box->date(), shown);
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        TurnWheel(box, 1);
        EXPECT_NE(box->date(), shown);
    }
}

TEST_F(LogFilterTest, EachOperationKeepsItsOwnRows) {
    storeOperations({qs("结账"), qs("反结账"), qs("期末结账"), qs("反记账"), qs("删除账套"),
                     qs("账套一变更为账套二"), qs("账套变名"), qs("登录"), qs("结帐")});
    struct Case {
        const char* operation;
        QStringList listed;
    } cases[] = {
        {"结账", {qs("结账"), qs("期末结账")}},
        {"结帐", {qs("结账"), qs("期末结账")}},
        {"反结账", {qs("反结账"), qs("反记账")}},
        {"反结帐", {qs("反结账"), qs("反记账")}},
        {"删除账套", {qs("删除账套")}},
        {"删除帐套", {qs("删除账套")}},
        {"账套变名", {qs("账套一变更为账套二")}},
        {"全部",
         {qs("结账"), qs("反结账"), qs("期末结账"), qs("反记账"), qs("删除账套"), qs("账套一变更为账套二"),
          qs("账套变名"), qs("登录"), qs("结帐")}},
        {"其他",
         {qs("结账"), qs("反结账"), qs("期末结账"), qs("反记账"), qs("删除账套"), qs("账套一变更为账套二"),
          qs("账套变名"), qs("登录"), qs("结帐")}},
    };
    for (const Case& c : cases) {
        frmLookLog* w = filter(QString(), qs(c.operation));
        ASSERT_TRUE(w);
        EXPECT_EQ(listed(w, 3), c.listed) << c.operation;
        EXPECT_EQ(w->FilterOperation, qs(c.operation) == qs("全部") ? QString() : qs(c.operation));
    }
    EXPECT_TRUE(seams->messages->shown.isEmpty()) << shownTexts().join(u'|').toStdString();
}

TEST_F(LogFilterTest, TheDatesIncludeBothDaysWhole) {
    store(qs("c"), qs("2009-05-31 23:59:59"), qs("甲"), qs("前一天"));
    store(qs("c"), qs("2009-06-01 00:00:00"), qs("甲"), qs("第一天开始"));
    store(qs("c"), qs("2009-06-30 23:59:59"), qs("甲"), qs("最后一天结束"));
    store(qs("c"), qs("2009-07-01 00:00:00"), qs("甲"), qs("后一天"));
    frmLookLog* w = filter(QString(), qs("全部"));
    ASSERT_TRUE(w);
    EXPECT_EQ(listed(w, 3), (QStringList{qs("第一天开始"), qs("最后一天结束")}));
    EXPECT_EQ(w->FilterBeginDate, qs("2009-06-01"));
    EXPECT_EQ(w->FilterEndDate, qs("2009-06-30"));

    frmLookLogSelect* d = openFilter();
    d->CmbTimeBegin->setDate(QDate(2009, 7, 1));
    d->CmbTimeEnd->setDate(QDate(2009, 6, 1));
    d->btnSelect->click();
    settle();
    EXPECT_TRUE(listed(w, 3).isEmpty());
    EXPECT_EQ(w->fpSpread1->maxRows(), 33);
}

TEST_F(LogFilterTest, TheUserTextIsFoundAnywhereInTheName) {
    store(qs("c"), qs("2009-06-02 10:00:00"), qs("张三"), qs("一"));
    store(qs("c"), qs("2009-06-02 10:01:00"), qs("李四"), qs("二"));
    store(qs("c"), qs("2009-06-02 10:02:00"), qs("小张"), qs("三"));
    store(qs("c"), qs("2009-06-02 10:03:00"), qs("O'Brien"), qs("四"));
    struct Case {
        const char* user;
        QStringList listed;
    } cases[] = {
        {"张", {qs("一"), qs("三")}},
        {"", {qs("一"), qs("二"), qs("三"), qs("四")}},
        {"O'B", {qs("四")}},
        {"'", {qs("四")}},
        {"王", {}},
    };
    for (const Case& c : cases) {
        frmLookLog* w = filter(qs(c.user), qs("全部"));
        ASSERT_TRUE(w);
        EXPECT_EQ(listed(w, 3), c.listed) << c.user;
        EXPECT_EQ(w->FilterUserName, qs(c.user));
    }
    EXPECT_TRUE(seams->messages->shown.isEmpty()) << shownTexts().join(u'|').toStdString();
}

TEST_F(LogFilterTest, TheFilteredListDrawsNoBordersAndTheDialogCloses) {
    storeMany(qs("c"), 50, qs("2009-06-02 00:00:00"));
    frmLookLog* w = logWindow();
    ASSERT_EQ(w->fpSpread1->model()->effectiveFormat(1, 1).borders.value_or(0), BorderAll);
    filter(qs("用户1"), qs("全部"));
    EXPECT_EQ(frmLookLogSelect::instance(), nullptr);
    EXPECT_EQ(listed(w, 2).size(), 8);
    EXPECT_EQ(w->fpSpread1->maxRows(), 33);
    for (auto [col, row] : {std::pair{1, 1}, {4, 8}, {4, 33}})
        EXPECT_EQ(w->fpSpread1->model()->effectiveFormat(col, row).borders.value_or(0), 0)
            << col << "," << row;
}

TEST_F(LogFilterTest, AClosedLogWindowIsLoadedAgainBeforeTheFilterFillsIt) {
    store(qs("c"), qs("2009-06-02 10:00:00"), qs("张三"), qs("结账"));
    frmLookLogSelect* d = openFilter();
    ASSERT_TRUE(ChildForm::Instance<frmLookLog>()->Unload());
    settle();
    ASSERT_EQ(ChildForm::Instance<frmLookLog>(), nullptr);
    // A file uploaded in between: the load that comes back imports it.
    upload(qs("new.dat"), qs("2009-6-3 9:00:00,李四,结账,成功\r\n2009-6-3 9:30:00,李四,反结账,成功\r\n"));
    d->CmbOperate->setCurrentText(qs("结账"));
    d->btnSelect->click();
    settle();
    frmLookLog* w = ChildForm::Instance<frmLookLog>();
    ASSERT_TRUE(w);
    EXPECT_EQ(tabs(), QStringList{qs("上机日志")});
    EXPECT_EQ(listed(w, 2), (QStringList{qs("张三"), qs("李四")}));
    EXPECT_EQ(w->FilterOperation, qs("结账"));
    EXPECT_EQ(frmLookLogSelect::instance(), nullptr);
    EXPECT_TRUE(seams->messages->shown.isEmpty()) << shownTexts().join(u'|').toStdString();
}

TEST_F(LogFilterTest, AFilterThatCannotRunShowsTheInternalErrorBox) {
    storeMany(qs("c"), 50, qs("2009-06-02 00:00:00"));
    frmLookLog* w = logWindow();
    ASSERT_EQ(listed(w, 1).size(), 50);
    execAdmin(qs("DROP TABLE TBL_Log"));
    filter(QString(), qs("全部"));
    EXPECT_EQ(shownTexts(), QStringList{qs("程序发生内部错误！")});
    EXPECT_TRUE(listed(w, 1).isEmpty());
    EXPECT_EQ(w->fpSpread1->maxRows(), 33);
    EXPECT_EQ(frmLookLogSelect::instance(), nullptr);
}

} // namespace
