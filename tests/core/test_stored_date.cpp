#include "core/StoredDate.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

TEST(StoredDate, EveryStoredFormIsReadAndNothingElse) {
    struct Case {
        const char* stored;
        QDate date; // invalid: no date
        const char* time = nullptr;
    };
    const Case cases[] = {
        // What the console writes.
        {"2008-01-05", QDate(2008, 1, 5)},
        {"2008-11-25 00:00:00", QDate(2008, 11, 25), "00:00:00"},
        // The short forms rows from outside hold, with and without a time.
        {"2008-1-5", QDate(2008, 1, 5)},
        {"2008/1/5", QDate(2008, 1, 5)},
        {"2008/01/05", QDate(2008, 1, 5)},
        {"2008-1-5 9:05", QDate(2008, 1, 5), "09:05:00"},
        {"2008/1/5 23:59:59", QDate(2008, 1, 5), "23:59:59"},
        {" 2008-1-5  10:05:12 ", QDate(2008, 1, 5), "10:05:12"},
        {"2008-2-29", QDate(2008, 2, 29)},
        // SQLite's and Qt's own date-time texts: "T", a fraction of a second, a zone. The date and
        // time are read as written, whatever the zone.
        {"2008-01-05T10:00:00", QDate(2008, 1, 5), "10:00:00"},
        {"2008-1-5T10:00:00", QDate(2008, 1, 5), "10:00:00"},
        {"2008-01-05T10:00", QDate(2008, 1, 5), "10:00:00"},
        {"2008-01-05 10:00:00.000", QDate(2008, 1, 5), "10:00:00"},
        {"2008-01-05T23:59:59.999999", QDate(2008, 1, 5), "23:59:59"},
        {"2008-01-05T00:00:00.000Z", QDate(2008, 1, 5), "00:00:00"},
        {"2008-01-05T10:00Z", QDate(2008, 1, 5), "10:00:00"},
        {"2008-01-05T23:30:00+08:00", QDate(2008, 1, 5), "23:30:00"},
        {"2008-01-05 00:30:00.5-05:00", QDate(2008, 1, 5), "00:30:00"},
        {" 2008-01-05T10:00:00Z ", QDate(2008, 1, 5), "10:00:00"},
        // Texts that are no date.
        {"", {}},
        {"3/4/2010", {}},
        {"2009-2-29", {}},
        {"2008-02-30", {}},
        {"2008-13-01", {}},
        {"2008-01-0x", {}},
        {"2008-01-051", {}},
        {"2008-1/5", {}},
        {"08-1-5", {}},
        {"2008年1月5日", {}},
        {"2008-1-5 24:00", {}},
        {"2008-1-5 10", {}},
        {"2008-01-05T", {}},
        {"2008-01-05 T10:00", {}},
        {"2008-01-05TT10:00", {}},
        {"2008-01-05t10:00", {}},
        {"2008-01-05Z", {}},
        {"2008-01-05T10:00:00.", {}},
        {"2008-01-05T10:00.5", {}},
        {"2008-01-05T10:00:00.5.5", {}},
        {"2008-01-05T10:00:00z", {}},
        {"2008-01-05T10:00:00ZZ", {}},
        {"2008-01-05T10:00:00 Z", {}},
        {"2008-01-05T10:00:00+8:00", {}},
        {"2008-01-05T10:00:00+08", {}},
        {"2008-01-05T10:00:00+0800", {}},
        {"2008-01-05T10:00:00+24:00", {}},
        {"2008-01-05T10:00:00+08:60", {}},
        {"2008-01-05T10:00:00Z+08:00", {}},
        {"2008-01-05T24:00:00Z", {}},
        {"2008-01-32T10:00:00", {}},
        {"2008-1-5 10:00 PM", {}},
        {"昨天", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::optional<StoredDate::Parts> p = StoredDate::Read(qs(c.stored));
        EXPECT_EQ(StoredDate::DateOf(QVariant(qs(c.stored))), c.date);
        // The same bytes read the same way.
        StoredDate::Parts bytes;
        const QByteArray utf8(c.stored);
        EXPECT_EQ(StoredDate::Parse(utf8.constData(), utf8.size(), bytes), c.date.isValid());
        if (!c.date.isValid()) {
            EXPECT_FALSE(p.has_value());
            continue;
        }
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->hasTime, c.time != nullptr);
        char iso[19];
        StoredDate::WriteIso(*p, iso);
        EXPECT_EQ(QString::fromLatin1(iso, 19),
                  c.date.toString(Qt::ISODate) + u' ' + qs(c.time ? c.time : "00:00:00"));
    }
}

TEST(StoredDate, ValuesThatAreDatesAlreadyAndNull) {
    EXPECT_EQ(StoredDate::DateOf(QVariant(QDate(2008, 1, 5))), QDate(2008, 1, 5));
    EXPECT_EQ(StoredDate::DateOf(QVariant(QDateTime(QDate(2008, 1, 5), QTime(10, 0)))), QDate(2008, 1, 5));
    EXPECT_FALSE(StoredDate::DateOf(QVariant()).isValid());
    EXPECT_FALSE(StoredDate::DateOf(QVariant(QMetaType::fromType<QString>())).isValid());
}

} // namespace
