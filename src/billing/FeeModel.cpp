#include "billing/FeeModel.h"

#include <cmath>
#include <iterator>

namespace FeeModel {

namespace {

struct Method {
    const char16_t* code;
    const char16_t* text;
    int step;
};
constexpr Method kMethods[] = {
    {u"1", u"月付", 1},
    {u"2", u"季付", 3},
    {u"3", u"半年付", 6},
    {u"4", u"一年付", 12},
};

int stepOfCode(const QString& codeText) {
    for (const Method& m : kMethods)
        if (codeText == QStringView(m.code)) return m.step;
    return 0;
}

// The decimal digits of a number, at the end of the buffer; where they start.
char16_t* digitsBefore(char16_t* end, int value) {
    do {
        *--end = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    return end;
}

} // namespace

QString PayMethod(const QString& codeText) {
    // One copy of each name, shared by every row of a list.
    static const QString names[] = {
        QString::fromUtf16(kMethods[0].text), QString::fromUtf16(kMethods[1].text),
        QString::fromUtf16(kMethods[2].text), QString::fromUtf16(kMethods[3].text)};
    static_assert(std::size(names) == std::size(kMethods));
    for (size_t i = 0; i < std::size(kMethods); ++i)
        if (codeText == QStringView(kMethods[i].code)) return names[i];
    return QString();
}

QString WholeCodeText(const QVariant& stored) {
    if (stored.isNull()) return QString();
    bool ok = false;
    const double v = stored.toDouble(&ok);
    return ok ? QString::number(RoundHalfEven(v)) : QString();
}

int StepMonths(const QString& methodText) {
    for (const Method& m : kMethods)
        if (methodText == QStringView(m.text)) return m.step;
    return 0;
}

QStringList MethodItems() {
    QStringList items;
    for (const Method& m : kMethods)
        items << QString::fromUtf16(m.text);
    return items;
}

QStringList EditorMethodItems() {
    return {QStringLiteral("月付"), QStringLiteral("季付"), QStringLiteral("半年付"), QStringLiteral("年付")};
}

long long RoundHalfEven(double value) {
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double whole = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) whole = floor + 1;
    return static_cast<long long>(whole);
}

QString NumberText(double value) {
    // Whole amounts are the common case of a list and need no floating-point formatting.
    if (std::abs(value) < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

QString ShortDate(const QDate& date) {
    if (!date.isValid()) return QString();
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (y <= 0)
        return QString::number(y) + QLatin1Char('-') + QString::number(m) + QLatin1Char('-') +
               QString::number(d);
    // Written back to front into one buffer: a list writes two of these a row.
    char16_t buffer[24];
    char16_t* const end = buffer + std::size(buffer);
    char16_t* begin = digitsBefore(end, d);
    *--begin = u'-';
    begin = digitsBefore(begin, m);
    *--begin = u'-';
    begin = digitsBefore(begin, y);
    return QString::fromUtf16(begin, end - begin);
}

int GetMonth(const QDate& from, const QDate& to) {
    return (to.year() - from.year()) * 12 + (to.month() - from.month());
}

namespace {
// Whole instalments owed after n months: one at the start, then one more each time the next
// instalment is more than half gone; the tie goes to the even count.
long long instalmentsAfter(int months, int step) {
    return RoundHalfEven(static_cast<double>(months) / step - 1);
}
} // namespace

int MonthsDue(const QString& codeText, int months) {
    const int step = stepOfCode(codeText);
    if (step == 0) return 0;
    if (step == 1) return months;
    return static_cast<int>(instalmentsAfter(months, step) * step + step);
}

std::optional<double> ContractTotal(const Terms& terms) {
    if (!terms.hasPeriod()) return std::nullopt;
    return GetMonth(terms.begin, terms.end) * terms.monthlyFee;
}

std::optional<double> Receivable(const Terms& terms, const QDate& today) {
    if (!terms.hasPeriod()) return std::nullopt;
    // A contract still running is due up to today only.
    const QDate end = GetMonth(today, terms.end) >= 0 ? today : terms.end;
    const int n = GetMonth(terms.begin, end);
    const int step = stepOfCode(terms.code);
    if (step == 0) return 0.0;
    if (step == 1) return n * terms.monthlyFee;
    const double k = static_cast<double>(instalmentsAfter(n, step));
    return k * step * terms.monthlyFee + step * terms.monthlyFee;
}

bool InArrears(double currentBalance) {
    return std::round(currentBalance * 100.0) < 0;
}

Figures CustomerFigures(const Terms& terms, double received, const QDate& today) {
    Figures f;
    f.contractTotal = ContractTotal(terms);
    f.dueToDate = Receivable(terms, today);
    f.received = received;
    f.balance = f.contractTotal.value_or(0) - received;
    f.currentBalance = received - f.dueToDate.value_or(0);
    f.inArrears = InArrears(f.currentBalance);
    return f;
}

std::optional<MonthAmounts> Schedule(const ScheduleTerms& terms, int year) {
    const int step = terms.step;
    if (step != 1 && step != 3 && step != 6 && step != 12) return std::nullopt;
    if (!terms.begin.isValid() || !terms.end.isValid()) return std::nullopt;
    const bool monthly = step == 1;
    const double fee = terms.monthlyFee;
    const int sY = terms.begin.year(), sM = terms.begin.month(), sD = terms.begin.day();
    const int eY = terms.end.year(), eM = terms.end.month();
    // The first instalment month of a later year: the start month's place in the step, never 0
    // (a quarterly contract from March keeps March, June, September and December).
    const int laterStart = (sM - 1) % step + 1;
    const bool lateStart = sD >= 10;

    MonthAmounts months{};
    const auto put = [&](int month, std::optional<double> amount) {
        if (month >= 1 && month <= 12) months[size_t(month - 1)] = amount;
    };
    // The last instalment of the year is cut to the months left before the end month.
    const auto amount = [&](int i) { return 12 - i < step ? (eM - i + 1) * fee : step * fee; };

    if (eY - sY < 1) {
        if (year != sY) return months;
        for (int i = sM; i <= eM; i += step) {
            put(i, amount(i));
            if (monthly && lateStart && i == sM) put(i, std::nullopt);
            if (!monthly && i == eM) put(i, std::nullopt);
        }
        return months;
    }
    if (year == sY) {
        for (int i = sM; i <= 12; i += step) {
            put(i, !monthly && lateStart && i == sM ? (step - 1) * fee : step * fee);
            if (monthly && lateStart && i == sM) put(i, std::nullopt);
        }
    } else if (year == eY) {
        for (int i = laterStart; i <= eM; i += step) {
            put(i, amount(i));
            if (!monthly && i == eM) put(i, std::nullopt);
        }
    } else if (year > sY && year < eY) {
        for (int i = laterStart; i <= 12; i += step)
            put(i, step * fee);
    }
    return months;
}

} // namespace FeeModel
