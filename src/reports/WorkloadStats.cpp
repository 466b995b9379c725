#include "reports/WorkloadStats.h"

#include "core/Database.h"

#include <QSqlQuery>

namespace WorkloadStats {

namespace {

QVariant required(const QSqlQuery& row, int column) {
    const QVariant v = row.value(column);
    if (v.isNull()) throw BadValue("a value of the workload table is missing");
    return v;
}

qint64 number(const QSqlQuery& row, int column) {
    bool ok = false;
    const qint64 n = required(row, column).toLongLong(&ok);
    if (!ok) throw BadValue("a count of the workload table is not a number");
    return n;
}

QString text(const QSqlQuery& row, int column) {
    return required(row, column).toString();
}

std::optional<int> toNumber(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

QVariantList PeriodValues(const Period& p) {
    return {p.year, p.firstMonth, p.lastMonth};
}

QString AccountantStatement() {
    return QStringLiteral(
        "SELECT ACC_Name, ACC_AccountWrapName, ACC_Year, ACC_BillCount, ACC_ReceiptCount, "
        "ACC_Industry FROM TBL_Accountant_Stat WHERE ACC_Year = ? AND ACC_Month BETWEEN ? AND ? "
        "ORDER BY ACC_Name, ACC_AccountWrapName, ACC_Year, ACC_Month");
}

QString WrapStatement() {
    return QStringLiteral(
        "SELECT ACC_AccountWrapName, ACC_Name, ACC_BillCount, ACC_ReceiptCount, ACC_Location, "
        "ACC_ReceiptFlag, ACC_Industry FROM TBL_Accountant_Stat "
        "WHERE ACC_Year = ? AND ACC_Month BETWEEN ? AND ? "
        "ORDER BY ACC_AccountWrapName, ACC_Name, ACC_Year, ACC_Month");
}

std::optional<Period> ParsePeriod(const QString& year, const QString& firstMonth, const QString& lastMonth) {
    const std::optional<int> y = toNumber(year);
    const std::optional<int> first = toNumber(firstMonth.left(2));
    const std::optional<int> last = toNumber(lastMonth.left(2));
    if (!y || !first || !last) return std::nullopt;
    return Period{*y, *first, *last};
}

std::optional<QString> Industries::lookUp(const QVariant& id) {
    bool numeric = false;
    const qint64 key = id.toLongLong(&numeric);
    std::optional<QString> name;
    const bool ran = Database::ForEachRow(QStringLiteral("SELECT KND_Name FROM TBL_Kind WHERE KND_ID = ?"),
                                          {numeric ? QVariant(key) : id}, [&](const QSqlQuery& row) {
                                              if (!row.value(0).isNull()) name = row.value(0).toString();
                                              return false;
                                          });
    return ran ? name : std::nullopt;
}

QString Industries::name(const QVariant& id) {
    const QString key = id.toString();
    if (const auto it = m_names.constFind(key); it != m_names.constEnd()) return *it;
    const std::optional<QString> found = lookUp(id);
    if (!found && !m_reported) {
        m_reported = true;
        if (m_report) m_report();
    }
    m_names.insert(key, found.value_or(QString()));
    return found.value_or(QString());
}

bool ByAccountant(const Period& period, Industries& industries,
                  const std::function<void(const AccountantRow&)>& emitRow) {
    std::optional<AccountantRow> current;
    QString previousWrap;
    std::optional<qint64> previousYear;
    const bool ran = Database::ForEachRow(
        AccountantStatement(), PeriodValues(period), [&](const QSqlQuery& row) {
            const QString name = text(row, 0);
            if (!current || current->name != name) {
                if (current) emitRow(*current);
                current.emplace();
                current->name = name;
                previousWrap.clear();
                previousYear.reset();
            }
            const QString industry = industries.name(required(row, 5));
            if (current->industry1.isEmpty()) current->industry1 = industry;
            const QString wrap = text(row, 1);
            const qint64 year = number(row, 2);
            if (wrap != previousWrap || year != previousYear) {
                ++current->wrapCount;
                previousWrap = wrap;
                previousYear = year;
            }
            current->billSum += number(row, 3);
            current->receiptSum += number(row, 4);
            if (industry != current->industry1) current->industry2 = industry;
            return true;
        });
    if (ran && current) emitRow(*current);
    return ran;
}

bool ByWrap(const Period& period, Industries& industries,
            const std::function<void(const WrapRow&)>& emitRow) {
    std::optional<WrapRow> current;
    QVariant industry;
    const auto finish = [&] {
        current->industry = industries.name(industry);
        emitRow(*current);
    };
    const bool ran = Database::ForEachRow(
        WrapStatement(), PeriodValues(period), [&](const QSqlQuery& row) {
            const QString wrap = text(row, 0);
            const QString accountant = text(row, 1);
            if (!current || current->wrapName != wrap || current->accountant != accountant) {
                if (current) finish();
                current.emplace();
                current->wrapName = wrap;
                current->accountant = accountant;
            }
            current->billSum += number(row, 2);
            current->receiptSum += number(row, 3);
            // The last month's row speaks for the account set.
            current->location = text(row, 4);
            current->receiptsCollected = number(row, 5) != 0;
            industry = required(row, 6);
            return true;
        });
    if (ran && current) finish();
    return ran;
}

} // namespace WorkloadStats
