#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

// The fee arithmetic of the billing windows, free of any window: pay methods, month counts, the
// contract total, the amount due to date, the balances and the twelve-month schedule of a ledger
// year. Amounts are yuan as doubles and are not rounded here; the grids show two decimals.
namespace FeeModel {

// Pay-method codes as CUS_PayMethod stores them.
enum PayCode : int { Monthly = 1, Quarterly = 2, HalfYearly = 3, Yearly = 4 };

// "月付", "季付", "半年付", "一年付" for the code texts "1" to "4"; the empty text for any other.
// The fee list passes the stored value as text; the ledger rounds it to a whole number first
// (WholeCodeText), so a stored 1.5 is no method in the list and "季付" in the ledger.
QString PayMethod(const QString& codeText);
// A stored code rounded to a whole number (halves to the even neighbour), as text; "" for Null.
QString WholeCodeText(const QVariant& stored);
// Months per instalment of a method text: 1, 3, 6 or 12; 0 for any other text.
int StepMonths(const QString& methodText);
// The methods as the lists name them, in code order: "月付" to "一年付".
QStringList MethodItems();
// The terms editor's items, in code order: "年付" where the lists say "一年付".
QStringList EditorMethodItems();

// Rounds to the nearest whole number, halves to the even neighbour (0.5 gives 0, 1.5 gives 2).
long long RoundHalfEven(double value);
// A number as the console writes one in a text: up to 15 significant digits, never an exponent
// below 1e15, no trailing zeros ("2500", "-1500", "33.33").
QString NumberText(double value);

// A date as the lists show it: year, month and day without leading zeros ("2008-1-5").
QString ShortDate(const QDate& date);

// Months from one date to another, days ignored; negative when `to` lies before `from`.
int GetMonth(const QDate& from, const QDate& to);
// Months' fees due after `months` months of contract under the code text: the months themselves
// for monthly customers, whole instalments for the others (see Receivable), 0 for any other code.
int MonthsDue(const QString& codeText, int months);

// What the figures of one customer are computed from.
struct Terms {
    QString code;          // pay-method code as text
    double monthlyFee = 0; // yuan a month
    QDate begin, end;      // contract period; an invalid date is a missing one
    bool hasPeriod() const { return begin.isValid() && end.isValid(); }
};

// Months from begin to end times the fee; nothing without both dates.
std::optional<double> ContractTotal(const Terms& terms);
// The amount due up to today: the end is taken as today when the contract ends in the current
// month or later; monthly customers owe each month, the others each started instalment (one
// instalment at the start, the next once half of the following one has passed). Nothing without
// both dates; 0 for a code other than 1 to 4. A contract starting in the future owes a negative amount.
std::optional<double> Receivable(const Terms& terms, const QDate& today);

struct Figures {
    std::optional<double> contractTotal; // 应收款
    std::optional<double> dueToDate;     // 目前应收
    double received = 0;                 // 已收款, every year together
    double balance = 0;                  // contract total less received (a missing total is 0)
    double currentBalance = 0;           // received less the amount due (a missing amount is 0)
    bool inArrears = false;
};
Figures CustomerFigures(const Terms& terms, double received, const QDate& today);
// A current balance below 0 once rounded to the cent: sums of cents that cancel are no arrears.
bool InArrears(double currentBalance);

// The receivable of each month (index 0 is January) of one ledger year; nothing for an empty month.
using MonthAmounts = std::array<std::optional<double>, 12>;
struct ScheduleTerms {
    QDate begin, end;
    double monthlyFee = 0;
    int step = 0; // StepMonths of the customer's method; 1 is a monthly customer
};
// Instalments fall in the start month and every step months after it. A contract starting on the
// 10th or later is not charged its first month (a monthly customer's first month stays empty, a
// longer first instalment is one month short, except within a single calendar year); an
// instalment other than monthly that falls in the end month is not charged. Nothing when the step
// is none of 1, 3, 6, 12 or a date is missing; empty months for a year outside the contract.
std::optional<MonthAmounts> Schedule(const ScheduleTerms& terms, int year);

} // namespace FeeModel
