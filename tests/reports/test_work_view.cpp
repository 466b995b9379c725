#include "core/Database.h"
#include "core/TextCodec.h"
#include "frame/test_main_fixture.h"
#include "reports/WorkloadStats.h"
#include "reports/WorkloadWindows.h"
#include "reports/frmWorkView.h"
#include "sheet/SpreadGrid.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabBar>
#include <vector>

namespace {

QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// One month of one accountant's account set.
struct Month {
    const char* accountant;
    const char* wrap;
    int year, month;
    qint64 bills, receipts;
    int industry;
    const char* location = "北京";
    bool collected = true;
};

class WorkView : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        execAdmin(
            qs("INSERT INTO TBL_Kind (KND_ID, KND_Name) VALUES (1, '商业'), (2, '工业'), (3, '服务业')"));
        openMain();
        // The main window's own boxes (its pictures are not shipped here) are not the view's.
        seams->messages->shown.clear();
        RegisterWorkloadWindows();
    }

    void add(const std::vector<Month>& months) {
        for (const Month& m : months)
            execAdmin(
                qs("INSERT INTO TBL_Accountant_Stat (ACC_Name, ACC_AccountWrapName, ACC_Year, ACC_Month, "
                   "ACC_BillCount, ACC_ReceiptCount, ACC_Industry, ACC_Location, ACC_ReceiptFlag) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {qs(m.accountant), qs(m.wrap), m.year, m.month, m.bills, m.receipts, m.industry,
                 qs(m.location), m.collected ? 1 : 0});
    }

    frmWorkView* openView() {
        if (auto* w = ChildForm::Instance<frmWorkView>()) return w;
        main->navigationLabel_Click(main->lblWorkAmount);
        settle();
        return ChildForm::Instance<frmWorkView>();
    }
    // A month chosen as a user does, from the box's list: the box takes its text, then tells of the
    // choice.
    static void chooseFromList(QComboBox* box, int month) {
        box->setCurrentIndex(month - 1);
        emit box->activated(month - 1);
    }
    // The months chosen as a user does: a box that shows the month already is left alone.
    static void choose(frmWorkView* w, int first, int last) {
        for (const auto& [box, month] : {std::pair{w->comMonth, first}, std::pair{w->comEndMonth, last}})
            if (box->currentIndex() != month - 1) chooseFromList(box, month);
        settle();
    }
    static QStringList row(const SpreadGrid* g, int r) {
        QStringList out;
        for (int c = 1; c <= g->maxCols(); ++c)
            out << g->text(c, r);
        return out;
    }
    // The column's texts of the filled rows.
    static QStringList column(const SpreadGrid* g, int c) {
        QStringList out;
        for (int r = 1; r <= filledRows(g); ++r)
            out << g->text(c, r);
        return out;
    }
    static int filledRows(const SpreadGrid* g) {
        int n = 0;
        for (int r = 1; r <= g->maxRows(); ++r)
            if (!row(g, r).join(QString()).isEmpty()) ++n;
        return n;
    }
    static QStringList totals(const frmWorkView* w) {
        return {w->lblAccWrapTotal->text(), w->lblAccBillTotal->text(), w->lblAccRecTotal->text(),
                w->lblWrapTotalBill->text(), w->lblWrapTotalRec->text()};
    }
    QString todaysLog() const {
        QFile f(file(qs("Logs/20090610.log")));
        return f.open(QIODevice::ReadOnly) ? TextCodec::fromAnsi(f.readAll()) : QString();
    }
};

TEST_F(WorkView, OpensOnTheCurrentMonthWithBothViews) {
    add({{"张会计", "甲公司", 2009, 6, 12, 3, 1}, {"张会计", "甲公司", 2009, 5, 100, 100, 1}});
    frmWorkView* w = openView();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), qs("工作管理"));
    EXPECT_TRUE(tabs().contains(qs("工作管理")));
    EXPECT_EQ(w->txtYear->text(), qs("2009"));
    EXPECT_EQ(w->txtYear->maxLength(), 4);
    EXPECT_EQ(w->comMonth->currentText(), qs("06月"));
    EXPECT_EQ(w->comEndMonth->currentText(), qs("06月"));
    ASSERT_EQ(w->comMonth->count(), 12);
    EXPECT_EQ(w->comMonth->itemText(0), qs("01月"));
    EXPECT_EQ(w->comEndMonth->itemText(11), qs("12月"));
    EXPECT_EQ(w->tabWorkView->tabText(0), qs("以会计的角度统计"));
    EXPECT_EQ(w->tabWorkView->tabText(1), qs("以账套的角度统计"));
    EXPECT_TRUE(w->frmAcc->isVisible());
    EXPECT_FALSE(w->frmWrap->isVisible());

    const std::vector<std::pair<const char*, double>> acc = {{"会计姓名", 16.62}, {"帐套数量", 8},
                                                             {"凭证数量", 8},     {"单据数量", 8},
                                                             {"行业性质1", 27},   {"行业性质2", 25.37}};
    ASSERT_EQ(w->fpSpreadAcc->maxCols(), 6);
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(w->fpSpreadAcc->model()->colHeaderText(0, c), qs(acc[c - 1].first));
        EXPECT_NEAR(w->fpSpreadAcc->colWidth(c), acc[c - 1].second, 1e-4);
    }
    const std::vector<std::pair<const char*, double>> wrap = {
        {"帐套号", 0},    {"帐套名", 24.37},           {"地区", 20.37},
        {"会计姓名", 12}, {"本月票据是否取回", 12.75}, {"凭证数量", 6.75},
        {"单据数量", 7},  {"行业性质", 17.5}};
    ASSERT_EQ(w->fpSpreadWrap->maxCols(), 8);
    for (int c = 1; c <= 8; ++c)
        EXPECT_EQ(w->fpSpreadWrap->model()->colHeaderText(0, c), qs(wrap[c - 1].first));
    EXPECT_TRUE(w->fpSpreadWrap->colHidden(1));

    // Only June is counted; the loading refreshes before both months were set list nothing.
    EXPECT_EQ(w->fpSpreadAcc->maxRows(), 28);
    EXPECT_EQ(row(w->fpSpreadAcc, 1),
              (QStringList{qs("张会计"), qs("1"), qs("12"), qs("3"), qs("商业"), QString()}));
    EXPECT_EQ(row(w->fpSpreadWrap, 1), (QStringList{qs("0"), qs("甲公司"), qs("北京"), qs("张会计"), qs("是"),
                                                    qs("12"), qs("3"), qs("商业")}));
    EXPECT_EQ(totals(w), (QStringList{qs("1"), qs("12"), qs("3"), qs("12"), qs("3")}));
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
    EXPECT_FALSE(Database::SharedConnection()->isOpen());
    EXPECT_TRUE(todaysLog().isEmpty()) << "opening names no failure: " << todaysLog().toStdString();
}

TEST_F(WorkView, AMonthBoxEmptiedListsNothingAndIsNoFailure) {
    add({{"张会计", "甲公司", 2009, 6, 5, 1, 1}});
    frmWorkView* w = openView();
    ASSERT_TRUE(w);
    ASSERT_EQ(filledRows(w->fpSpreadAcc), 1);
    w->comEndMonth->setEditText(QString());
    settle();
    EXPECT_EQ(filledRows(w->fpSpreadAcc), 0);
    EXPECT_EQ(filledRows(w->fpSpreadWrap), 0);
    EXPECT_EQ(totals(w), QStringList(5, qs("0")));
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
    EXPECT_TRUE(todaysLog().isEmpty()) << todaysLog().toStdString();
}

TEST_F(WorkView, TheFirstMonthAfterTheLastIsRefused) {
    add({{"张会计", "甲公司", 2009, 4, 5, 1, 1}, {"张会计", "甲公司", 2009, 5, 7, 2, 1}});
    frmWorkView* w = openView();
    ASSERT_TRUE(w);
    choose(w, 4, 5);
    const QStringList before = row(w->fpSpreadAcc, 1);
    ASSERT_EQ(before.value(2), qs("12"));
    w->comEndMonth->setCurrentIndex(2); // 03月, before 04月
    settle();
    ASSERT_EQ(seams->messages->shown.size(), 1);
    const TestSeams::ShownBox& box = seams->messages->shown[0];
    EXPECT_EQ(box.text, qs("所属开始月份不能大于所属结束月份"));
    EXPECT_EQ(box.title, qs("提示信息"));
    EXPECT_EQ(box.style, 0);
    EXPECT_EQ(QApplication::focusWidget(), w->comMonth);
    EXPECT_EQ(row(w->fpSpreadAcc, 1), before);
    EXPECT_EQ(w->lblAccBillTotal->text(), qs("12"));
}

TEST_F(WorkView, OneChoiceFromTheListIsOneRefreshWhileABoxTurnsTheEventLoop) {
    add({{"张会计", "甲公司", 2009, 5, 1, 1, 9}, {"张会计", "甲公司", 2009, 6, 1, 1, 9}});
    frmWorkView* w = openView();
    ASSERT_TRUE(w);
    settle();
    // A real box runs its own event loop while it is open: timers and posted events go on.
    seams->messages->onShow = [](const TestSeams::ShownBox&) {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    seams->messages->shown.clear();
    chooseFromList(w->comMonth, 5); // industry 9 is no industry: the refresh says so
    settle();
    EXPECT_EQ(shownTexts(), QStringList{qs("程序发生内部错误！")});
    seams->messages->shown.clear();
    chooseFromList(w->comEndMonth, 4); // before 05月
    settle();
    EXPECT_EQ(shownTexts(), QStringList{qs("所属开始月份不能大于所属结束月份")});
    // The same month chosen again is a choice of its own.
    seams->messages->shown.clear();
    emit w->comEndMonth->activated(3);
    settle();
    EXPECT_EQ(shownTexts(), QStringList{qs("所属开始月份不能大于所属结束月份")});
}

TEST_F(WorkView, AYearOfOtherThanFourCharactersRefreshesNothingAndOneNotANumberListsNothing) {
    add({{"张会计", "甲公司", 2009, 6, 5, 1, 1}});
    frmWorkView* w = openView();
    ASSERT_TRUE(w);
    w->txtYear->setText(qs("200"));
    settle();
    EXPECT_EQ(row(w->fpSpreadAcc, 1).value(0), qs("张会计"));
    EXPECT_EQ(w->lblAccBillTotal->text(), qs("5"));

    w->txtYear->setText(qs("20a9"));
    settle();
    EXPECT_EQ(w->fpSpreadAcc->maxRows(), 28);
    EXPECT_EQ(filledRows(w->fpSpreadAcc), 0);
    EXPECT_EQ(filledRows(w->fpSpreadWrap), 0);
    EXPECT_EQ(totals(w), QStringList(5, qs("0")));
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
    EXPECT_TRUE(todaysLog().contains(qs("20a9"))) << todaysLog().toStdString();
}

TEST_F(WorkView, AccountSetsAreCountedPerAccountantOverTheMonths) {
    add({
        {"张会计", "A账套", 2009, 1, 10, 1, 1},
        {"张会计", "A账套", 2009, 2, 20, 2, 1},
        {"张会计", "A账套", 2009, 3, 30, 3, 1},
        {"张会计", "B账套", 2009, 2, 40, 4, 1},
        {"李会计", "A账套", 2009, 2, 5, 5, 1},
        {"李会计", "C账套", 2009, 4, 1000, 1000, 1}, // outside the months
        {"李会计", "D账套", 2008, 2, 1000, 1000, 1}, // another year
    });
    frmWorkView* w = openView();
    ASSERT_TRUE(w);
    choose(w, 1, 3);
    // By accountant's name, always in the same order.
    EXPECT_EQ(row(w->fpSpreadAcc, 1).mid(0, 4), (QStringList{qs("张会计"), qs("2"), qs("100"), qs("10")}));
    EXPECT_EQ(row(w->fpSpreadAcc, 2).mid(0, 4), (QStringList{qs("李会计"), qs("1"), qs("5"), qs("5")}));
    EXPECT_EQ(filledRows(w->fpSpreadAcc), 2);
    EXPECT_EQ(totals(w), (QStringList{qs("3"), qs("105"), qs("15"), qs("105"), qs("15")}));
    // By account set and accountant.
    EXPECT_EQ(filledRows(w->fpSpreadWrap), 3);
    EXPECT_EQ(row(w->fpSpreadWrap, 1).mid(1, 6),
              (QStringList{qs("A账套"), qs("北京"), qs("张会计"), qs("是"), qs("60"), qs("6")}));
    EXPECT_EQ(row(w->fpSpreadWrap, 2).mid(1, 6),
              (QStringList{qs("A账套"), qs("北京"), qs("李会计"), qs("是"), qs("5"), qs("5")}));
    EXPECT_EQ(row(w->fpSpreadWrap, 3).mid(1, 6),
              (QStringList{qs("B账套"), qs("北京"), qs("张会计"), qs("是"), qs("40"), qs("4")}));
}

TEST_F(WorkView, TheTwoIndustriesAreTheFirstSeenAndTheLastDifferentOne) {
    add({
        {"张会计", "A账套", 2009, 1, 1, 1, 1}, // 商业
        {"张会计", "A账套", 2009, 2, 1, 1, 1}, // 商业
        {"张会计", "B账套", 2009, 1, 1, 1, 2}, // 工业
        {"张会计", "C账套", 2009, 1, 1, 1, 3}, // 服务业
        {"李会计", "D账套", 2009, 1, 1, 1, 2},
        {"李会计", "E账套", 2009, 2, 1, 1, 2},
    });
    frmWorkView* w = openView();
    ASSERT_TRUE(w);
    choose(w, 1, 2);
    EXPECT_EQ(row(w->fpSpreadAcc, 1).mid(4), (QStringList{qs("商业"), qs("服务业")}));
    EXPECT_EQ(row(w->fpSpreadAcc, 2).mid(4), (QStringList{qs("工业"), QString()})) << "one industry only";
    // Account sets by name: A to E.
    EXPECT_EQ(column(w->fpSpreadWrap, 8),
              (QStringList{qs("商业"), qs("工业"), qs("服务业"), qs("工业"), qs("工业")}));
}

TEST_F(WorkView, TheGridsGrowPastTwentyEightRowsAndShrinkBack) {
    std::vector<QByteArray> names;
    for (int i = 0; i < 30; ++i)
        names.push_back(QStringLiteral("会计%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8());
    std::vector<Month> months;
    for (int i = 0; i < 30; ++i)
        months.push_back({names[size_t(i)].constData(), "甲公司", 2009, i < 10 ? 6 : 5, 1, 1, 1});
    add(months);
    frmWorkView* w = openView();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->fpSpreadAcc->maxRows(), 28); // June: ten accountants
    EXPECT_EQ(filledRows(w->fpSpreadAcc), 10);
    choose(w, 5, 6);
    EXPECT_EQ(w->fpSpreadAcc->maxRows(), 30);
    EXPECT_EQ(w->fpSpreadWrap->maxRows(), 30);
    EXPECT_EQ(w->fpSpreadAcc->text(1, 30), qs("会计29"));
    EXPECT_EQ(w->lblAccWrapTotal->text(), qs("30"));
    choose(w, 6, 6);
    EXPECT_EQ(w->fpSpreadAcc->maxRows(), 28);
    EXPECT_EQ(filledRows(w->fpSpreadAcc), 10);
}

TEST_F(WorkView, TheLastMonthsFlagLocationAndIndustrySpeakForTheAccountSet) {
    add({
        {"张会计", "甲公司", 2009, 3, 1, 1, 1, "天津", false},
        {"张会计", "甲公司", 2009, 1, 1, 1, 2, "上海", true},
        {"张会计", "甲公司", 2009, 2, 1, 1, 2, "上海", true},
    });
    frmWorkView* w = openView();
    ASSERT_TRUE(w);
    choose(w, 1, 3);
    EXPECT_EQ(row(w->fpSpreadWrap, 1), (QStringList{qs("0"), qs("甲公司"), qs("天津"), qs("张会计"), qs("否"),
                                                    qs("3"), qs("3"), qs("商业")}));
}

TEST_F(WorkView, SumsPastTheOldSixteenBitLimitAreShownWhole) {
    add({{"张会计", "甲公司", 2009, 6, 20000, 30000, 1}, {"张会计", "乙公司", 2009, 6, 20000, 30000, 1}});
    frmWorkView* w = openView();
    ASSERT_TRUE(w);
    EXPECT_EQ(row(w->fpSpreadAcc, 1).mid(1, 3), (QStringList{qs("2"), qs("40000"), qs("60000")}));
    EXPECT_EQ(totals(w), (QStringList{qs("2"), qs("40000"), qs("60000"), qs("40000"), qs("60000")}));
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
}

TEST_F(WorkView, ANullEndsThatViewWithTheRowsSoFarAndTheOtherViewStillRefreshes) {
    add({{"张会计", "甲公司", 2009, 6, 5, 1, 1}, {"李会计", "乙公司", 2009, 6, 7, 2, 1}});
    frmWorkView* w = openView();
    ASSERT_TRUE(w);
    // The last accountant in order keeps the last account set in order, one month without its count.
    add({{"赵会计", "龙账套", 2009, 5, 9, 9, 1}});
    execAdmin(qs("INSERT INTO TBL_Accountant_Stat (ACC_Name, ACC_AccountWrapName, ACC_Year, ACC_Month, "
                 "ACC_BillCount, ACC_ReceiptCount, ACC_Industry, ACC_Location, ACC_ReceiptFlag) "
                 "VALUES ('赵会计', '龙账套', 2009, 6, NULL, 1, 1, '北京', 1)"));
    choose(w, 5, 6);
    EXPECT_EQ(shownTexts(), (QStringList{qs("程序发生内部错误！"), qs("程序发生内部错误！")}));
    EXPECT_EQ(filledRows(w->fpSpreadAcc), 2) << "the accountant with the Null is not written";
    EXPECT_EQ(w->fpSpreadAcc->text(1, 2), qs("李会计"));
    EXPECT_EQ(filledRows(w->fpSpreadWrap), 2);
    // Account sets by name (乙 sorts before 甲); 龙账套 comes last.
    EXPECT_EQ(w->fpSpreadWrap->text(2, 2), qs("甲公司"));
    EXPECT_EQ(totals(w), (QStringList{qs("2"), qs("12"), qs("3"), qs("12"), qs("3")}));

    // A Null only the account-set view reads fails that view alone.
    seams->messages->shown.clear();
    execAdmin(qs(
        "UPDATE TBL_Accountant_Stat SET ACC_BillCount = 1, ACC_Location = NULL WHERE ACC_Name = '赵会计'"));
    emit w->comEndMonth->activated(5); // the same month chosen again from the list reads again
    settle();
    EXPECT_EQ(shownTexts(), QStringList{qs("程序发生内部错误！")});
    EXPECT_EQ(filledRows(w->fpSpreadAcc), 3);
    EXPECT_EQ(filledRows(w->fpSpreadWrap), 2);
}

// Rows come from outside: a count or an industry may be stored as a text, a name as a number. They
// count and show as the same values stored as their own kind.
TEST_F(WorkView, CountsStoredAsTextsAndNamesStoredAsNumbersCountTheSame) {
    const QString insert =
        qs("INSERT INTO TBL_Accountant_Stat (ACC_Name, ACC_AccountWrapName, ACC_Year, ACC_Month, "
           "ACC_BillCount, ACC_ReceiptCount, ACC_Industry, ACC_Location, ACC_ReceiptFlag) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    execAdmin(insert, {qs("张会计"), qs("甲公司"), 2009, 5, qs("5"), 2, qs("2"), qs("北京"), 0});
    execAdmin(insert, {qs("张会计"), qs("甲公司"), 2009, 6, 3, qs("1"), 2, qs("北京"), qs("1")});
    execAdmin(insert, {1001, 7, 2009, 6, 4, 4, 1, 100, 1});
    frmWorkView* w = openView();
    ASSERT_TRUE(w);
    choose(w, 5, 6);
    // Numbers sort before texts.
    EXPECT_EQ(row(w->fpSpreadAcc, 1),
              (QStringList{qs("1001"), qs("1"), qs("4"), qs("4"), qs("商业"), QString()}));
    EXPECT_EQ(row(w->fpSpreadAcc, 2),
              (QStringList{qs("张会计"), qs("1"), qs("8"), qs("3"), qs("工业"), QString()}));
    EXPECT_EQ(row(w->fpSpreadWrap, 1),
              (QStringList{qs("0"), qs("7"), qs("100"), qs("1001"), qs("是"), qs("4"), qs("4"), qs("商业")}));
    EXPECT_EQ(row(w->fpSpreadWrap, 2), (QStringList{qs("0"), qs("甲公司"), qs("北京"), qs("张会计"), qs("是"),
                                                    qs("8"), qs("3"), qs("工业")}));
    EXPECT_EQ(totals(w), (QStringList{qs("2"), qs("12"), qs("7"), qs("12"), qs("7")}));
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
}

TEST_F(WorkView, AMissingIndustryIsReportedOncePerRefresh) {
    add({
        {"张会计", "甲公司", 2009, 6, 1, 1, 9},
        {"张会计", "乙公司", 2009, 6, 1, 1, 9},
        {"李会计", "丙公司", 2009, 6, 1, 1, 8},
        {"李会计", "丁公司", 2009, 6, 1, 1, 1},
    });
    frmWorkView* w = openView();
    ASSERT_TRUE(w);
    EXPECT_EQ(shownTexts(), QStringList{qs("程序发生内部错误！")});
    EXPECT_EQ(row(w->fpSpreadAcc, 1).mid(0, 2), (QStringList{qs("张会计"), qs("2")}));
    EXPECT_EQ(row(w->fpSpreadAcc, 1).mid(4), (QStringList{QString(), QString()}));
    // Account sets by name: 丁 (商业), 丙, 乙, 甲.
    EXPECT_EQ(column(w->fpSpreadWrap, 8), (QStringList{qs("商业"), QString(), QString(), QString()}));
    seams->messages->shown.clear();
    emit w->comEndMonth->activated(5); // the same month chosen again from the list reads again
    settle();
    EXPECT_EQ(shownTexts(), QStringList{qs("程序发生内部错误！")});
}

TEST_F(WorkView, GetIndNamesAnIndustryOrReportsThatThereIsNone) {
    frmWorkView* w = openView();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->getInd(qs("3")), qs("服务业"));
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(w->getInd(qs("99")), QString());
    EXPECT_EQ(shownTexts(), QStringList{qs("程序发生内部错误！")});
    EXPECT_FALSE(Database::SharedConnection()->isOpen());
}

TEST_F(WorkView, TheTabsSwitchTheViewsF12ClosesAndTheWindowKeepsItsMinimum) {
    frmWorkView* w = openView();
    ASSERT_TRUE(w);
    w->tabWorkView->setCurrentIndex(1);
    settle();
    EXPECT_FALSE(w->frmAcc->isVisible());
    EXPECT_TRUE(w->frmWrap->isVisible());
    w->tabWorkView->setCurrentIndex(0);
    settle();
    EXPECT_TRUE(w->frmAcc->isVisible());

    w->frame()->showNormal();
    w->frame()->resize(300, 200);
    settle();
    EXPECT_EQ(w->frame()->width(), 12870 / 15);
    EXPECT_EQ(w->frame()->height(), 9120 / 15);
    EXPECT_EQ(w->Line1->width(), w->width() - w->Line1->x());

    w->txtYear->setFocus();
    QTest::keyClick(w->txtYear, Qt::Key_F12);
    settle();
    EXPECT_FALSE(ChildForm::Instance<frmWorkView>());
    EXPECT_FALSE(tabs().contains(qs("工作管理")));
}

TEST(WorkloadPeriod, YearAndMonthTextsAsNumbers) {
    const auto p = WorkloadStats::ParsePeriod(qs("2009"), qs("05月"), qs("12月"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->year, 2009);
    EXPECT_EQ(p->firstMonth, 5);
    EXPECT_EQ(p->lastMonth, 12);
    EXPECT_FALSE(WorkloadStats::ParsePeriod(qs("2009"), QString(), qs("12月")));
    EXPECT_FALSE(WorkloadStats::ParsePeriod(qs("20a9"), qs("01月"), qs("12月")));
    EXPECT_FALSE(WorkloadStats::ParsePeriod(qs("2009"), qs("x1月"), qs("12月")));
}

} // namespace
