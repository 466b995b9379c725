#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

// The one reader of dates kept as text. The console writes ISO text ("2008-01-05",
// "2008-01-05 10:05:12"); rows that come from outside it (customers, client log files, older
// files) hold the short form as well ("2008-1-5", "2008/1/5"), with or without a time, and the
// date-time texts of SQLite and Qt ("2008-01-05T10:00:00", "2008-01-05 10:00:00.000Z"). Every
// window reads a stored date through here, so that a date is a date wherever it is shown.
namespace StoredDate {

// A date, and the time of day when one follows it (0:00:00 otherwise).
struct Parts {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
    bool hasTime = false;
};

// Reads a four-digit year, month and day of one or two digits, all separated by "-" or all by "/",
// optionally followed by a time H:mm or H:mm:ss after blanks or after one "T". The seconds may carry
// a fraction (".000"), and the time a zone, "Z" or "+HH:MM" / "-HH:MM", as SQLite and Qt write
// them; the date and time are taken as written, with no conversion between zones, and the fraction
// is dropped. Blanks around the whole are ignored. False for any other text and for a day or time
// that does not exist. Works on UTF-16 and on UTF-8 or Latin-1 bytes alike, so that an import can
// read its bytes without decoding them first.
template <class Char> bool Parse(const Char* text, qsizetype size, Parts& out) {
    qsizetype i = 0;
    const auto blank = [&](qsizetype at) { return text[at] == Char(' ') || text[at] == Char('\t'); };
    while (i < size && blank(i))
        ++i;
    while (size > i && blank(size - 1))
        --size;
    const auto digit = [&] { return i < size && text[i] >= Char('0') && text[i] <= Char('9'); };
    const auto number = [&](int minDigits, int maxDigits, int& value) {
        const qsizetype start = i;
        value = 0;
        while (i - start < maxDigits && digit())
            value = value * 10 + int(text[i++] - Char('0'));
        return i - start >= minDigits;
    };
    const auto at = [&](char c) { return i < size && text[i] == Char(c); };

    Parts p;
    if (!number(4, 4, p.year) || !(at('-') || at('/'))) return false;
    const char separator = char(text[i++]);
    if (!number(1, 2, p.month) || !at(separator)) return false;
    ++i;
    if (!number(1, 2, p.day)) return false;
    if (i < size) {
        if (at('T')) {
            ++i;
        } else {
            if (!blank(i)) return false;
            while (i < size && blank(i))
                ++i;
        }
        if (!number(1, 2, p.hour) || !at(':')) return false;
        ++i;
        if (!number(1, 2, p.minute)) return false;
        if (at(':')) {
            ++i;
            if (!number(1, 2, p.second)) return false;
            if (at('.')) {
                ++i;
                if (!digit()) return false;
                while (digit())
                    ++i;
            }
        }
        if (at('Z')) {
            ++i;
        } else if (at('+') || at('-')) {
            ++i;
            int zoneHour = 0, zoneMinute = 0;
            if (!number(2, 2, zoneHour) || !at(':')) return false;
            ++i;
            if (!number(2, 2, zoneMinute) || zoneHour > 23 || zoneMinute > 59) return false;
        }
        if (i != size) return false;
        p.hasTime = true;
    }
    if (!QDate::isValid(p.year, p.month, p.day) || p.hour > 23 || p.minute > 59 || p.second > 59)
        return false;
    out = p;
    return true;
}

std::optional<Parts> Read(QStringView text);

// A stored value as a date: a date or date-time value as it is, a text in one of the forms above
// (its time ignored); invalid for Null and for a text that is no date.
QDate DateOf(const QVariant& stored);

// Writes the parts as the console stores a date-time, "yyyy-MM-dd HH:mm:ss", into 19 characters.
void WriteIso(const Parts& parts, char (&iso)[19]);

} // namespace StoredDate
