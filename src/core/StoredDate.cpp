#include "core/StoredDate.h"

#include <QDateTime>

namespace StoredDate {

std::optional<Parts> Read(QStringView text) {
    Parts p;
    if (!Parse(text.utf16(), text.size(), p)) return std::nullopt;
    return p;
}

QDate DateOf(const QVariant& stored) {
    if (stored.isNull()) return {};
    if (stored.typeId() == QMetaType::QDate) return stored.toDate();
    if (stored.typeId() == QMetaType::QDateTime) return stored.toDateTime().date();
    const std::optional<Parts> p = Read(stored.toString());
    return p ? QDate(p->year, p->month, p->day) : QDate();
}

void WriteIso(const Parts& p, char (&iso)[19]) {
    const auto put = [&iso](int from, int value, int digits) {
        for (int k = digits - 1; k >= 0; --k, value /= 10)
            iso[from + k] = char('0' + value % 10);
    };
    put(0, p.year, 4);
    iso[4] = '-';
    put(5, p.month, 2);
    iso[7] = '-';
    put(8, p.day, 2);
    iso[10] = ' ';
    put(11, p.hour, 2);
    iso[13] = ':';
    put(14, p.minute, 2);
    iso[16] = ':';
    put(17, p.second, 2);
}

} // namespace StoredDate
