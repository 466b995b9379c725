#include "reports/WorkloadStats.h"

#include "core/Database.h"
#include "core/TextCodec.h"

#include <string>
#include <string_view>

namespace WorkloadStats {

namespace {

using Database::Row;

[[noreturn]] void missing() {
    throw BadValue("a value of the workload table is missing");
}

void require(const Row& row, int column) {
    if (row.isNull(column)) missing();
}

qint64 number(const Row& row, int column) {
    bool ok = false;
    const qint64 n = row.integer(column, &ok);
    if (ok) return n;
    require(row, column);
    throw BadValue("a count of the workload table is not a number");
}

// The text of a column as stored (UTF-8), read without making a QString of it: the rows of one
// accountant or account set repeat the same texts, and only a new one is kept.
class KeptText {
public:
    // Whether the column holds the kept text.
    bool same(const Row& row, int column) const {
        const QUtf8StringView text = row.utf8(column);
        if (!text.isNull()) return m_set && std::string_view(text.data(), size_t(text.size())) == m_bytes;
        require(row, column);
        return m_set && row.text(column).toStdString() == m_bytes;
    }
    void keep(const Row& row, int column) {
        const QUtf8StringView text = row.utf8(column);
        if (!text.isNull()) {
            m_bytes.assign(text.data(), size_t(text.size()));
        } else {
            require(row, column);
            m_bytes = row.text(column).toStdString();
        }
        m_set = true;
    }
    void clear() { m_set = false; }
    QString text() const {
        return TextCodec::fromUtf8(QByteArrayView(m_bytes.data(), qsizetype(m_bytes.size())));
    }

private:
    std::string m_bytes;
    bool m_set = false;
};

// The industry id of a row as the lookup takes it: a whole number, or the stored value otherwise.
struct IndustryId {
    std::optional<qint64> number;
    QVariant other;
    void read(const Row& row, int column) {
        require(row, column);
        bool ok = false;
        const qint64 n = row.utf8(column).isNull() ? row.integer(column, &ok) : 0;
        if (ok) {
            number = n;
        } else {
            number.reset();
            other = row.value(column);
        }
    }
    QString name(Industries& industries) const {
        return number ? industries.name(*number) : industries.name(other);
    }
};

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
                                          {numeric ? QVariant(key) : id}, [&](const Row& row) {
                                              if (!row.isNull(0)) name = row.text(0);
                                              return false;
                                          });
    return ran ? name : std::nullopt;
}

QString Industries::found(const QVariant& id) {
    const std::optional<QString> found = lookUp(id);
    if (!found && !m_reported) {
        m_reported = true;
        if (m_report) m_report();
    }
    return found.value_or(QString());
}

QString Industries::name(const QVariant& id) {
    if (id.typeId() == QMetaType::LongLong || id.typeId() == QMetaType::Int) return name(id.toLongLong());
    const QString key = id.toString();
    if (const auto it = m_names.constFind(key); it != m_names.constEnd()) return *it;
    return *m_names.insert(key, found(id));
}

QString Industries::name(qint64 id) {
    // Rows come grouped, so the id of the row before is the likeliest.
    if (m_last && m_last->first == id) return m_last->second;
    auto it = m_numbers.constFind(id);
    if (it == m_numbers.constEnd()) it = m_numbers.insert(id, found(QVariant(id)));
    m_last.emplace(id, *it);
    return m_last->second;
}

bool ByAccountant(const Period& period, Industries& industries,
                  const std::function<void(const AccountantRow&)>& emitRow) {
    std::optional<AccountantRow> current;
    KeptText name, previousWrap;
    std::optional<qint64> previousYear;
    IndustryId industryId;
    const bool ran = Database::ForEachRow(AccountantStatement(), PeriodValues(period), [&](const Row& row) {
        if (!name.same(row, 0)) {
            if (current) emitRow(*current);
            name.keep(row, 0);
            current.emplace();
            current->name = name.text();
            previousWrap.clear();
            previousYear.reset();
        }
        industryId.read(row, 5);
        const QString industry = industryId.name(industries);
        if (current->industry1.isEmpty()) current->industry1 = industry;
        const bool sameWrap = previousWrap.same(row, 1);
        const qint64 year = number(row, 2);
        if (!sameWrap || year != previousYear) {
            ++current->wrapCount;
            previousWrap.keep(row, 1);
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
    KeptText wrap, accountant, location;
    IndustryId industryId;
    const auto finish = [&] {
        current->location = location.text();
        current->industry = industryId.name(industries);
        emitRow(*current);
    };
    const bool ran = Database::ForEachRow(WrapStatement(), PeriodValues(period), [&](const Row& row) {
        const bool sameWrap = wrap.same(row, 0);
        if (!sameWrap || !accountant.same(row, 1)) {
            if (current) finish();
            wrap.keep(row, 0);
            accountant.keep(row, 1);
            current.emplace();
            current->wrapName = wrap.text();
            current->accountant = accountant.text();
        }
        current->billSum += number(row, 2);
        current->receiptSum += number(row, 3);
        // The last month's row speaks for the account set.
        location.keep(row, 4);
        current->receiptsCollected = number(row, 5) != 0;
        industryId.read(row, 6);
        return true;
    });
    if (ran && current) finish();
    return ran;
}

} // namespace WorkloadStats
