#include "reports/LogImport.h"

#include "core/ModCommon.h"
#include "core/ModLog.h"
#include "core/ProgramFolder.h"
#include "core/TextCodec.h"
#include "office/OfficeAutomation.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <algorithm>

namespace LogImport {

namespace {

constexpr QLatin1StringView ClientFileEnding(".dat");

// Reads a whole file; false when it cannot be opened or a read fails.
bool readWhole(const QString& path, QByteArray* bytes, QString* why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return false;
    }
    constexpr qint64 Block = 1 << 20;
    for (;;) {
        const qsizetype kept = bytes->size();
        bytes->resize(kept + Block);
        const qint64 read = file.read(bytes->data() + kept, Block);
        bytes->resize(kept + std::max<qint64>(read, 0));
        if (read < 0) {
            *why = file.errorString();
            return false;
        }
        if (read == 0) return true;
    }
}

// Walks the lines of a text: each without its CR LF (or LF); a line break at the very end does not
// start another line.
template <class Visit> bool forEachLine(QByteArrayView text, Visit&& visit) {
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0) end = text.size();
        QByteArrayView line = text.sliced(start, end - start);
        if (line.endsWith('\r')) line.chop(1);
        if (!visit(line)) return false;
        start = next;
    }
    return true;
}

// The first four comma-separated fields of a line (later ones are ignored); answers how many there
// were, up to four. No byte of a GB18030 or UTF-8 character is a comma or a line feed, so this
// works on the file's bytes as well as on the decoded text.
int splitFields(QByteArrayView line, QByteArrayView (&fields)[4]) {
    int count = 0;
    qsizetype start = 0;
    while (count < 4) {
        const qsizetype comma = line.indexOf(',', start);
        if (comma < 0) {
            fields[count++] = line.sliced(start);
            break;
        }
        fields[count++] = line.sliced(start, comma - start);
        start = comma + 1;
    }
    return count;
}

QUtf8StringView utf8(QByteArrayView bytes) {
    return QUtf8StringView(bytes.data(), bytes.size());
}

// Parses a date as the clients write it into its stored form; false when it is none of the forms.
template <class Char> bool parseLogDate(const Char* text, qsizetype size, char (&iso)[19]) {
    qsizetype i = 0;
    const auto blank = [&](qsizetype at) { return text[at] == Char(' ') || text[at] == Char('\t'); };
    while (i < size && blank(i))
        ++i;
    while (size > i && blank(size - 1))
        --size;
    const auto number = [&](int minDigits, int maxDigits, int& value) {
        const qsizetype start = i;
        value = 0;
        while (i < size && i - start < maxDigits && text[i] >= Char('0') && text[i] <= Char('9'))
            value = value * 10 + int(text[i++] - Char('0'));
        return i - start >= minDigits;
    };
    const auto at = [&](char c) { return i < size && text[i] == Char(c); };

    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!number(4, 4, year) || !(at('-') || at('/'))) return false;
    const char separator = char(text[i++]);
    if (!number(1, 2, month) || !at(separator)) return false;
    ++i;
    if (!number(1, 2, day)) return false;
    if (i < size) {
        if (!blank(i)) return false;
        while (i < size && blank(i))
            ++i;
        if (!number(1, 2, hour) || !at(':')) return false;
        ++i;
        if (!number(1, 2, minute)) return false;
        if (at(':')) {
            ++i;
            if (!number(1, 2, second)) return false;
        }
        if (i != size) return false;
    }
    if (!QDate::isValid(year, month, day) || hour > 23 || minute > 59 || second > 59) return false;

    const auto put = [&iso](int from, int value, int digits) {
        for (int k = digits - 1; k >= 0; --k, value /= 10)
            iso[from + k] = char('0' + value % 10);
    };
    put(0, year, 4);
    iso[4] = '-';
    put(5, month, 2);
    iso[7] = '-';
    put(8, day, 2);
    iso[10] = ' ';
    put(11, hour, 2);
    iso[13] = ':';
    put(14, minute, 2);
    iso[16] = ':';
    put(17, second, 2);
    return true;
}

// One run of the import over the upload folder, inside the import's transaction.
class UploadImport {
public:
    explicit UploadImport(const ConnectionPtr& connection) : m_connection(connection), m_writer(connection) {}

    // Imports one client's file; false when the import has to end here (the client's rows are as
    // they were before).
    bool importFile(const QString& path) {
        QByteArray bytes;
        QString why;
        int lineNumber = 0;
        if (!readWhole(path, &bytes, &why)) {
            why = QStringLiteral("无法读取 ") + why;
        } else {
            QByteArrayView fields[4];
            const bool whole = forEachLine(bytes, [&](QByteArrayView line) {
                ++lineNumber;
                return splitFields(line, fields) == 4;
            });
            if (whole) return storeLines(path, bytes);
            why = QStringLiteral("第%1行少于四个字段").arg(lineNumber);
        }
        ModLog::WriteLog(QStringLiteral("上机日志导入：") + path + QStringLiteral(" ") + why +
                         QStringLiteral("，该客户的日志保持原样，导入中止"));
        return false;
    }

    // A refusal of the whole import (its commit).
    void refusedImport(const QString& why) {
        ModLog::WriteLog(QStringLiteral("上机日志导入：提交失败 ") + why);
        m_boxDue = true;
    }
    // The box of a refusal, once the transaction is over so that no box waits while the database
    // is held.
    void finish() {
        if (m_boxDue) ModCommon::ShowInternalError(QStringLiteral("更新数据库失败。"));
        m_boxDue = false;
    }

private:
    // Replaces the client's rows with the lines of its file (checked already).
    bool storeLines(const QString& path, const QByteArray& ansi) {
        const QString guest = ClientNameOf(path);
        QString why;
        if (!DeleteGuestLogs(m_connection, guest, &why)) {
            refused(path, QStringLiteral("删除原有日志失败 ") + why);
            return true;
        }
        const QByteArray guestText = guest.toUtf8();
        int lineNumber = 0;
        // Decoded a block of whole lines at a time: no byte of a GB18030 character is a line feed.
        constexpr qsizetype Block = 1 << 20;
        for (qsizetype start = 0; start < ansi.size();) {
            qsizetype end = start + Block < ansi.size() ? ansi.indexOf('\n', start + Block) : -1;
            end = end < 0 ? ansi.size() : end + 1;
            const QByteArray text = TextCodec::ansiToUtf8(QByteArrayView(ansi).sliced(start, end - start));
            start = end;
            forEachLine(text, [&](QByteArrayView line) {
                ++lineNumber;
                QByteArrayView fields[4];
                splitFields(line, fields);
                QString refusal;
                if (!m_writer.InsertLogRecord(utf8(guestText), utf8(fields[0]), utf8(fields[1]),
                                              utf8(fields[2]), utf8(fields[3]), &refusal))
                    refused(path, QStringLiteral("第%1行 ").arg(lineNumber) + refusal);
                return true;
            });
        }
        return true;
    }

    // A refused row or client: to the daily log each time; the box once per import.
    void refused(const QString& path, const QString& why) {
        ModLog::WriteLog(QStringLiteral("上机日志导入：") + path + QStringLiteral(" ") + why);
        m_boxDue = true;
    }

    ConnectionPtr m_connection;
    LogRecordWriter m_writer;
    bool m_boxDue = false;
};

} // namespace

bool IsClientLogFile(const QString& fileName) {
    return fileName.size() > ClientFileEnding.size() &&
           fileName.endsWith(ClientFileEnding, Qt::CaseSensitive);
}

QString ClientNameOf(const QString& path) {
    return QFileInfo(path).fileName().chopped(ClientFileEnding.size());
}

std::optional<QString> IsoLogDate(QStringView text) {
    char iso[19];
    if (!parseLogDate(text.utf16(), text.size(), iso)) return std::nullopt;
    return QString::fromLatin1(iso, 19);
}

bool DeleteGuestLogs(const ConnectionPtr& connection, const QString& guest, QString* why) {
    if (!connection || !connection->isOpen()) {
        if (why) *why = QStringLiteral("连接已关闭");
        return false;
    }
    QSqlQuery query(connection->database());
    if (query.prepare(QStringLiteral("DELETE FROM TBL_Log WHERE LOG_GuestName = ?"))) {
        query.addBindValue(guest);
        if (query.exec()) return true;
    }
    if (why) *why = query.lastError().text();
    return false;
}

LogRecordWriter::LogRecordWriter(const ConnectionPtr& connection)
    : m_insert(connection, QStringLiteral("INSERT INTO TBL_Log (LOG_GuestName, LOG_LogDate, LOG_LogUserName, "
                                          "LOG_LogOp, LOG_LogState) VALUES (?, ?, ?, ?, ?)")) {}

bool LogRecordWriter::InsertLogRecord(QUtf8StringView guest, QUtf8StringView date, QUtf8StringView user,
                                      QUtf8StringView op, QUtf8StringView state, QString* why) {
    char stored[19];
    if (!parseLogDate(date.data(), date.size(), stored)) {
        if (why) *why = QStringLiteral("无法识别的日期 ") + date.toString();
        return false;
    }
    return m_insert.run({guest, QUtf8StringView(stored, 19), user, op, state}, why);
}

void ImportUploadLogs() {
    ConnectionPtr connection = Database::GetConnect(QStringLiteral("Admin"));
    if (!connection) return;
    const QStringList paths = OfficeAutomation::FindFiles(ProgramFolder::path(QStringLiteral("upload")));
    if (paths.isEmpty()) return;
    bool ended = false;
    {
        // One commit for every client: a commit for each would write the date index out again
        // for each client, whose rows lie all over it.
        UploadImport import(connection);
        const bool committed = Database::InTransaction(connection, [&] {
            for (const QString& path : paths) {
                if (!IsClientLogFile(QFileInfo(path).fileName())) continue;
                if (!import.importFile(path)) {
                    ended = true;
                    break;
                }
            }
            return true; // the clients before an ending one stay imported
        });
        if (!committed) import.refusedImport(connection->database().lastError().text());
        import.finish();
    }
    if (ended) {
        ModCommon::ShowInternalError();
        return;
    }
    // The next query of the window opens it again.
    Database::CloseConnect(connection);
}

} // namespace LogImport
