#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

// The accountants' workload as the workload table holds it: one row per accountant, account set and
// month, read for one year and a range of months, either by accountant or by account set and
// accountant. Both readings stream the table once, in a fixed order, and hand each row of the
// statistics over as soon as it is complete.
namespace WorkloadStats {

// The year and the months a statistic covers, both months included.
struct Period {
    int year = 0;
    int firstMonth = 0;
    int lastMonth = 0;
};
// The year text and the first two characters of each month text, as numbers; nothing when one of
// them is not a number.
std::optional<Period> ParsePeriod(const QString& year, const QString& firstMonth, const QString& lastMonth);

struct AccountantRow {
    QString name;
    qint64 wrapCount = 0; // account sets kept
    qint64 billSum = 0;
    qint64 receiptSum = 0;
    QString industry1; // the first industry seen
    QString industry2; // the last industry that differs from the first
};

struct WrapRow {
    QString wrapName;
    QString location;
    QString accountant;
    bool receiptsCollected = false;
    qint64 billSum = 0;
    qint64 receiptSum = 0;
    QString industry;
};

// A value the statistics need is missing (Null) or not a number; the reading ends there.
class BadValue : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Industry names by id, each looked up once. An id without a name is reported through
// `reportMissing` the first time only, whichever id it was, and gives the empty name.
class Industries {
public:
    explicit Industries(std::function<void()> reportMissing) : m_report(std::move(reportMissing)) {}
    QString name(const QVariant& id);
    // The same for a whole-number id, the form the table keeps.
    QString name(qint64 id);
    // The name of one id on the shared connection (open); nothing when there is none or the
    // lookup cannot run.
    static std::optional<QString> lookUp(const QVariant& id);

private:
    QString found(const QVariant& id);
    std::function<void()> m_report;
    bool m_reported = false;
    QHash<QString, QString> m_names;
    QHash<qint64, QString> m_numbers;
    std::optional<std::pair<qint64, QString>> m_last;
};

// The statements of the two readings, in their order, and the values of their placeholders.
QString AccountantStatement();
QString WrapStatement();
QVariantList PeriodValues(const Period& period);

// Read on the shared connection, which must be open. False when the table cannot be read at all
// (the data access logs why); BadValue when a row holds a value the statistics cannot use, after
// the rows before it were handed over.
bool ByAccountant(const Period& period, Industries& industries,
                  const std::function<void(const AccountantRow&)>& row);
bool ByWrap(const Period& period, Industries& industries, const std::function<void(const WrapRow&)>& row);

} // namespace WorkloadStats
