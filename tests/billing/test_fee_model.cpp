#include "billing/FeeModel.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace FeeModel;

QDate d(int y, int m, int day) {
    return QDate(y, m, day);
}
QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

TEST(FeeModel, PayMethodsAndSteps) {
    struct Case {
        const char* code;
        const char* text;
        int step;
    };
    const Case cases[] = {{"1", "月付", 1},    {"2", "季付", 3}, {"3", "半年付", 6},
                          {"4", "一年付", 12}, {"0", "", 0},     {"5", "", 0},
                          {"", "", 0},         {"1.5", "", 0},   {" 1", "", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(PayMethod(qs(c.code)), qs(c.text)) << c.code;
        EXPECT_EQ(StepMonths(qs(c.text)), c.step) << c.code;
    }
    // The editor says "年付" where the lists say "一年付", and that is no method text of theirs.
    EXPECT_EQ(EditorMethodItems(), (QStringList{qs("月付"), qs("季付"), qs("半年付"), qs("年付")}));
    EXPECT_EQ(StepMonths(qs("年付")), 0);
    // The ledger rounds a stored code before it looks the method up; the list does not.
    EXPECT_EQ(PayMethod(WholeCodeText(QVariant(1.5))), qs("季付"));
    EXPECT_EQ(PayMethod(WholeCodeText(QVariant(2.5))), qs("季付"));
    EXPECT_EQ(PayMethod(WholeCodeText(QVariant(4))), qs("一年付"));
    EXPECT_EQ(PayMethod(QVariant(1.5).toString()), QString());
    EXPECT_EQ(WholeCodeText(QVariant()), QString());
}

TEST(FeeModel, RoundingAndNumberTexts) {
    const std::pair<double, long long> ties[] = {{-0.5, 0}, {0.5, 0},  {1.5, 2},   {2.5, 2}, {-1.5, -2},
                                                 {0.49, 0}, {0.51, 1}, {-2.5, -2}, {3.0, 3}};
    for (auto [v, whole] : ties)
        EXPECT_EQ(RoundHalfEven(v), whole) << v;
    EXPECT_EQ(NumberText(2500), qs("2500"));
    EXPECT_EQ(NumberText(-1500), qs("-1500"));
    EXPECT_EQ(NumberText(33.33), qs("33.33"));
    EXPECT_EQ(NumberText(12345678.9), qs("12345678.9"));
    EXPECT_EQ(NumberText(99999999.99), qs("99999999.99"));
    EXPECT_EQ(NumberText(-0.0), qs("0"));
}

TEST(FeeModel, DatesAsTheListShowsThem) {
    EXPECT_EQ(ShortDate(d(2008, 1, 5)), qs("2008-1-5"));
    EXPECT_EQ(ShortDate(d(2008, 11, 25)), qs("2008-11-25"));
    EXPECT_EQ(ShortDate(QDate()), QString());
}

TEST(FeeModel, GetMonthCountsMonthBoundariesOnly) {
    struct Case {
        QDate from, to;
        int months;
    };
    const Case cases[] = {
        {d(2008, 1, 31), d(2008, 2, 1), 1},   {d(2008, 12, 15), d(2009, 1, 10), 1},
        {d(2009, 1, 5), d(2008, 1, 5), -12},  {d(2008, 1, 5), d(2009, 1, 5), 12},
        {d(2008, 3, 1), d(2008, 3, 31), 0},   {d(2008, 6, 20), d(2008, 1, 5), -5},
        {d(2007, 11, 30), d(2010, 2, 1), 27},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMonth(c.from, c.to), c.months) << c.from.toString().toStdString();
}

// The months' fees due by months of contract, as ranges of n: {first n, last n, months due}.
TEST(FeeModel, MonthsDueByNumberOfMonths) {
    struct Range {
        int first, last, due;
    };
    const std::vector<Range> halfYearly = {{0, 2, 0},    {3, 9, 6},    {10, 14, 12}, {15, 21, 18},
                                           {22, 26, 24}, {27, 33, 30}, {34, 38, 36}, {39, 45, 42}};
    const std::vector<Range> yearly = {{0, 5, 0},    {6, 18, 12},  {19, 29, 24},
                                       {30, 42, 36}, {43, 53, 48}, {54, 66, 60}};
    std::vector<Range> quarterly = {{0, 1, 0}};
    for (int m = 1; m <= 15; ++m)
        quarterly.push_back({3 * m - 1, 3 * m + 1, 3 * m});
    const struct {
        const char* code;
        const std::vector<Range>* ranges;
    } methods[] = {{"2", &quarterly}, {"3", &halfYearly}, {"4", &yearly}};
    for (const auto& method : methods)
        for (const Range& r : *method.ranges)
            for (int n = r.first; n <= r.last; ++n)
                EXPECT_EQ(MonthsDue(qs(method.code), n), r.due) << "code " << method.code << " n " << n;
    for (int n : {0, 1, 7, 40})
        EXPECT_EQ(MonthsDue(qs("1"), n), n);
    EXPECT_EQ(MonthsDue(qs("5"), 12), 0);
    EXPECT_EQ(MonthsDue(QString(), 12), 0);
}

TEST(FeeModel, ReceivableUpToToday) {
    const QDate today = d(2008, 6, 20);
    struct Case {
        const char* what;
        const char* code;
        QDate begin, end;
        double fee;
        double due;
    };
    const Case cases[] = {
        // A contract still running is due up to today: n = 5.
        {"monthly", "1", d(2008, 1, 5), d(2009, 1, 5), 500, 2500},
        {"quarterly", "2", d(2008, 1, 5), d(2009, 1, 5), 500, 3000},
        {"half-yearly", "3", d(2008, 1, 5), d(2009, 1, 5), 500, 3000},
        {"yearly", "4", d(2008, 1, 5), d(2009, 1, 5), 500, 0},
        {"no method", "7", d(2008, 1, 5), d(2009, 1, 5), 500, 0},
        // Ending in the current month counts as running.
        {"ends this month", "1", d(2008, 1, 5), d(2008, 6, 1), 100, 500},
        // An end before the current month stays: n = 12.
        {"ended", "1", d(2007, 3, 1), d(2008, 3, 1), 500, 6000},
        {"ended quarterly", "2", d(2007, 3, 1), d(2008, 3, 1), 500, 6000},
        // Ties of half-yearly and yearly periods round to the even instalment count.
        {"half-yearly n=3", "3", d(2008, 3, 1), d(2008, 6, 1), 100, 600},
        {"half-yearly n=9", "3", d(2007, 9, 1), d(2008, 6, 1), 100, 600},
        {"half-yearly n=15", "3", d(2007, 3, 1), d(2008, 6, 1), 100, 1800},
        {"half-yearly n=21", "3", d(2006, 9, 1), d(2008, 6, 1), 100, 1800},
        {"yearly n=6", "4", d(2007, 12, 1), d(2008, 6, 1), 100, 1200},
        {"yearly n=18", "4", d(2006, 12, 1), d(2008, 6, 1), 100, 1200},
        {"yearly n=30", "4", d(2005, 12, 1), d(2008, 6, 1), 100, 3600},
        {"yearly n=42", "4", d(2004, 12, 1), d(2008, 6, 1), 100, 3600},
        // A contract starting in the future owes a negative amount.
        {"future monthly", "1", d(2008, 9, 1), d(2009, 9, 1), 100, -300},
        {"future quarterly", "2", d(2008, 12, 1), d(2009, 12, 1), 100, -600},
    };
    for (const Case& c : cases) {
        const Terms terms{qs(c.code), c.fee, c.begin, c.end};
        EXPECT_DOUBLE_EQ(Receivable(terms, today).value(), c.due) << c.what;
    }
    // The terms are not touched: the end stays the contract's.
    const Terms running{qs("1"), 500, d(2008, 1, 5), d(2009, 1, 5)};
    Receivable(running, today);
    EXPECT_EQ(running.end, d(2009, 1, 5));
    EXPECT_FALSE(Receivable(Terms{qs("1"), 500, QDate(), d(2009, 1, 5)}, today));
    EXPECT_FALSE(Receivable(Terms{qs("1"), 500, d(2008, 1, 5), QDate()}, today));
}

TEST(FeeModel, CustomerFiguresAndArrears) {
    const QDate today = d(2008, 6, 20);
    const Terms terms{qs("1"), 500, d(2008, 1, 5), d(2009, 1, 5)};
    Figures f = CustomerFigures(terms, 1000, today);
    EXPECT_DOUBLE_EQ(f.contractTotal.value(), 6000);
    EXPECT_DOUBLE_EQ(f.dueToDate.value(), 2500);
    EXPECT_DOUBLE_EQ(f.balance, 5000);
    EXPECT_DOUBLE_EQ(f.currentBalance, -1500);
    EXPECT_TRUE(f.inArrears);
    EXPECT_FALSE(CustomerFigures(terms, 2500, today).inArrears);

    // Without a begin: no total, nothing due, the balance is what was received, negated.
    f = CustomerFigures(Terms{qs("1"), 500, QDate(), d(2009, 1, 5)}, 300, today);
    EXPECT_FALSE(f.contractTotal);
    EXPECT_FALSE(f.dueToDate);
    EXPECT_DOUBLE_EQ(f.balance, -300);
    EXPECT_DOUBLE_EQ(f.currentBalance, 300);
    EXPECT_FALSE(f.inArrears);
    EXPECT_TRUE(CustomerFigures(Terms{qs("1"), 500, QDate(), QDate()}, -0.01, today).inArrears);

    // Six receipts of 33.33 against six months of 33.33 leave a remainder below a cent.
    double received = 0;
    for (int i = 0; i < 6; ++i)
        received += 33.33;
    f = CustomerFigures(Terms{qs("1"), 33.33, d(2007, 12, 1), d(2009, 1, 1)}, received, today);
    EXPECT_DOUBLE_EQ(f.dueToDate.value(), 6 * 33.33);
    EXPECT_LT(f.currentBalance, 0); // by a fraction of a cent
    EXPECT_FALSE(f.inArrears) << f.currentBalance;
    EXPECT_TRUE(InArrears(-0.01));
    EXPECT_TRUE(InArrears(-0.006));
    EXPECT_FALSE(InArrears(-0.004));
    EXPECT_FALSE(InArrears(0));
}

// The schedule of a ledger year as twelve amounts, -1 for an empty month.
std::vector<double> months(const std::optional<MonthAmounts>& amounts) {
    std::vector<double> out;
    for (const auto& a : *amounts)
        out.push_back(a ? *a : -1);
    return out;
}

TEST(FeeModel, ScheduleOfALedgerYear) {
    constexpr double _ = -1; // an empty month
    struct Case {
        const char* what;
        int step;
        double fee;
        QDate begin, end;
        int year;
        std::vector<double> expected;
    };
    const Case cases[] = {
        // Within one calendar year.
        {"monthly, from the 15th",
         1,
         300,
         d(2008, 3, 15),
         d(2008, 11, 15),
         2008,
         {_, _, _, 300, 300, 300, 300, 300, 300, 300, 300, _}},
        {"monthly, from the 5th",
         1,
         300,
         d(2008, 3, 5),
         d(2008, 11, 5),
         2008,
         {_, _, 300, 300, 300, 300, 300, 300, 300, 300, 300, _}},
        {"quarterly, last instalment cut",
         3,
         100,
         d(2008, 1, 5),
         d(2008, 11, 5),
         2008,
         {300, _, _, 300, _, _, 300, _, _, 200, _, _}},
        {"quarterly, from the 20th, first instalment whole",
         3,
         100,
         d(2008, 1, 20),
         d(2008, 11, 20),
         2008,
         {300, _, _, 300, _, _, 300, _, _, 200, _, _}},
        {"yearly, one instalment",
         12,
         100,
         d(2008, 1, 5),
         d(2008, 12, 5),
         2008,
         {1200, _, _, _, _, _, _, _, _, _, _, _}},
        {"quarterly, end month not charged",
         3,
         100,
         d(2008, 1, 5),
         d(2008, 10, 5),
         2008,
         {300, _, _, 300, _, _, 300, _, _, _, _, _}},
        {"single year, another year", 1, 100, d(2008, 1, 5), d(2008, 10, 5), 2009,
         std::vector<double>(12, _)},
        // The start year of a longer contract.
        {"quarterly start year",
         3,
         200,
         d(2008, 2, 5),
         d(2010, 2, 5),
         2008,
         {_, 600, _, _, 600, _, _, 600, _, _, 600, _}},
        {"quarterly start year from the 20th",
         3,
         200,
         d(2008, 2, 20),
         d(2010, 2, 20),
         2008,
         {_, 400, _, _, 600, _, _, 600, _, _, 600, _}},
        {"quarterly start year from the 10th",
         3,
         200,
         d(2008, 2, 10),
         d(2010, 2, 10),
         2008,
         {_, 400, _, _, 600, _, _, 600, _, _, 600, _}},
        {"quarterly start year from the 9th",
         3,
         200,
         d(2008, 2, 9),
         d(2010, 2, 9),
         2008,
         {_, 600, _, _, 600, _, _, 600, _, _, 600, _}},
        {"monthly start year from the 10th",
         1,
         100,
         d(2008, 6, 10),
         d(2009, 6, 10),
         2008,
         {_, _, _, _, _, _, 100, 100, 100, 100, 100, 100}},
        {"monthly start year",
         1,
         100,
         d(2008, 6, 5),
         d(2009, 6, 5),
         2008,
         {_, _, _, _, _, 100, 100, 100, 100, 100, 100, 100}},
        {"half-yearly start year",
         6,
         100,
         d(2008, 9, 1),
         d(2009, 9, 1),
         2008,
         {_, _, _, _, _, _, _, _, 600, _, _, _}},
        {"yearly start year",
         12,
         100,
         d(2008, 3, 5),
         d(2009, 3, 5),
         2008,
         {_, _, 1200, _, _, _, _, _, _, _, _, _}},
        // The years between.
        {"quarterly year between",
         3,
         200,
         d(2008, 2, 5),
         d(2010, 2, 5),
         2009,
         {_, 600, _, _, 600, _, _, 600, _, _, 600, _}},
        {"monthly year between", 1, 50, d(2007, 8, 20), d(2009, 8, 20), 2008, std::vector<double>(12, 50)},
        // The end year.
        {"quarterly end year", 3, 200, d(2008, 2, 5), d(2010, 2, 5), 2010, std::vector<double>(12, _)},
        {"quarterly end year, later end",
         3,
         200,
         d(2008, 2, 5),
         d(2010, 9, 5),
         2010,
         {_, 600, _, _, 600, _, _, 600, _, _, _, _}},
        {"half-yearly end year",
         6,
         100,
         d(2008, 9, 1),
         d(2009, 9, 1),
         2009,
         {_, _, 600, _, _, _, _, _, _, _, _, _}},
        {"yearly end year", 12, 100, d(2008, 3, 5), d(2009, 3, 5), 2009, std::vector<double>(12, _)},
        {"monthly end year",
         1,
         100,
         d(2008, 6, 5),
         d(2009, 6, 5),
         2009,
         {100, 100, 100, 100, 100, 100, _, _, _, _, _, _}},
        {"year before the contract", 1, 100, d(2008, 6, 5), d(2009, 6, 5), 2007, std::vector<double>(12, _)},
        // A start month that is a multiple of the step keeps its months in the later years.
        {"quarterly from March, year between",
         3,
         100,
         d(2008, 3, 1),
         d(2010, 3, 1),
         2009,
         {_, _, 300, _, _, 300, _, _, 300, _, _, 300}},
        {"quarterly from March, end year",
         3,
         100,
         d(2008, 3, 1),
         d(2010, 8, 1),
         2010,
         {_, _, 300, _, _, 300, _, _, _, _, _, _}},
        {"yearly from December, year between",
         12,
         100,
         d(2007, 12, 1),
         d(2009, 12, 1),
         2008,
         {_, _, _, _, _, _, _, _, _, _, _, 1200}},
        {"yearly from December, end year", 12, 100, d(2007, 12, 1), d(2009, 12, 1), 2009,
         std::vector<double>(12, _)},
        {"half-yearly from June, year between",
         6,
         100,
         d(2007, 6, 1),
         d(2009, 6, 1),
         2008,
         {_, _, _, _, _, 600, _, _, _, _, _, 600}},
    };
    for (const Case& c : cases) {
        const ScheduleTerms terms{c.begin, c.end, c.fee, c.step};
        const auto amounts = Schedule(terms, c.year);
        ASSERT_TRUE(amounts) << c.what;
        EXPECT_EQ(months(amounts), c.expected) << c.what;
    }
    // No schedule without a known instalment length or without both dates.
    EXPECT_FALSE(Schedule(ScheduleTerms{d(2008, 1, 5), d(2009, 1, 5), 100, 0}, 2008));
    EXPECT_FALSE(Schedule(ScheduleTerms{d(2008, 1, 5), d(2009, 1, 5), 100, 2}, 2008));
    EXPECT_FALSE(Schedule(ScheduleTerms{QDate(), d(2009, 1, 5), 100, 1}, 2008));
}

} // namespace
