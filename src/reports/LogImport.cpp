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

namespace LogImport {

namespace {

const QString ClientFileEnding = QStringLiteral(".dat");

// Reads an ANSI text file line by line, decoding a block of whole lines at a time: no byte of a
// GB18030 character is a line feed, so a block cut after one decodes on its own.
class AnsiLineReader {
public:
    explicit AnsiLineReader(QFile& file) : m_file(file) {}

    // The next line without its line break; false at the end of the file or when reading failed.
    // A line break at the very end does not start another line.
    bool next(QStringView& line) {
        while (m_pos >= m_text.size())
            if (!refill()) return false;
        const qsizetype feed = m_text.indexOf(u'\n', m_pos);
        const qsizetype end = feed < 0 ? m_text.size() : feed;
        line = QStringView(m_text).mid(m_pos, end - m_pos);
        if (line.endsWith(u'\r')) line.chop(1);
        m_pos = feed < 0 ? m_text.size() : feed + 1;
        return true;
    }
    bool failed() const { return m_failed; }

private:
    static constexpr qint64 BlockBytes = 1 << 20;

    bool refill() {
        if (m_ended) return false;
        QByteArray block = std::move(m_carried);
        m_carried.clear();
        for (;;) {
            const qsizetype kept = block.size();
            block.resize(kept + BlockBytes);
            const qint64 read = m_file.read(block.data() + kept, BlockBytes);
            if (read < 0) {
                m_failed = m_ended = true;
                return false;
            }
            block.resize(kept + read);
            if (read == 0) {
                // The last line has no line break.
                m_ended = true;
                if (block.isEmpty()) return false;
                break;
            }
            const qsizetype lastFeed = block.lastIndexOf('\n');
            if (lastFeed >= 0) {
                m_carried = block.mid(lastFeed + 1);
                block.truncate(lastFeed + 1);
                break;
            }
        }
        m_text = TextCodec::fromAnsi(block);
        m_pos = 0;
        return true;
    }

    QFile& m_file;
    QByteArray m_carried; // the start of a line whose end is still to be read
    QString m_text;       // decoded whole lines
    qsizetype m_pos = 0;
    bool m_ended = false;
    bool m_failed = false;
};

// The first four comma-separated fields of a line (later ones are ignored); answers how many there
// were, up to four.
int splitFields(QStringView line, QStringView (&fields)[4]) {
    int count = 0;
    qsizetype start = 0;
    while (count < 4) {
        const qsizetype comma = line.indexOf(u',', start);
        if (comma < 0) {
            fields[count++] = line.mid(start);
            break;
        }
        fields[count++] = line.mid(start, comma - start);
        start = comma + 1;
    }
    return count;
}

// One run of the import over the upload folder.
class UploadImport {
public:
    explicit UploadImport(const ConnectionPtr& connection) : m_connection(connection), m_writer(connection) {}

    // Imports one client's file; false when the import has to end here (the client's rows are as
    // they were before).
    bool importFile(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ModLog::WriteLog(QStringLiteral("上机日志导入：无法读取 ") + path + QStringLiteral("    ") +
                             file.errorString());
            return false;
        }
        const QString guest = ClientNameOf(path);
        enum class Outcome { Complete, DeleteRefused, Ended } outcome = Outcome::Complete;
        QString why;
        int lineNumber = 0;
        const bool committed = Database::InTransaction(m_connection, [&] {
            if (!DeleteGuestLogs(m_connection, guest, &why)) {
                outcome = Outcome::DeleteRefused;
                return false;
            }
            AnsiLineReader reader(file);
            QStringView line;
            QStringView fields[4];
            while (reader.next(line)) {
                ++lineNumber;
                if (splitFields(line, fields) < 4) {
                    outcome = Outcome::Ended;
                    why = QStringLiteral("第%1行少于四个字段").arg(lineNumber);
                    return false;
                }
                QString refusal;
                if (!m_writer.InsertLogRecord(guest, fields[0], fields[1].toString(), fields[2].toString(),
                                              fields[3].toString(), &refusal))
                    refused(path, QStringLiteral("第%1行 ").arg(lineNumber) + refusal);
            }
            if (reader.failed()) {
                outcome = Outcome::Ended;
                why = QStringLiteral("读取中断 ") + file.errorString();
                return false;
            }
            return true;
        });
        if (outcome == Outcome::Ended) {
            ModLog::WriteLog(QStringLiteral("上机日志导入：") + path + QStringLiteral(" ") + why +
                             QStringLiteral("，该客户的日志保持原样，导入中止"));
            return false;
        }
        if (outcome == Outcome::DeleteRefused)
            refused(path, QStringLiteral("删除原有日志失败 ") + why);
        else if (!committed)
            refused(path, QStringLiteral("提交失败 ") + m_connection->database().lastError().text());
        showRefusal();
        return true;
    }

    // The box of a refusal still to be shown, at the end.
    void finish() { showRefusal(); }

private:
    // A refused row or client: to the daily log each time; the box once per import, shown once the
    // file's transaction is over so that no box waits while the database is held.
    void refused(const QString& path, const QString& why) {
        ModLog::WriteLog(QStringLiteral("上机日志导入：") + path + QStringLiteral(" ") + why);
        if (!m_boxShown) m_boxDue = true;
    }
    void showRefusal() {
        if (!m_boxDue) return;
        m_boxDue = false;
        m_boxShown = true;
        ModCommon::ShowInternalError(QStringLiteral("更新数据库失败。"));
    }

    ConnectionPtr m_connection;
    LogRecordWriter m_writer;
    bool m_boxDue = false;
    bool m_boxShown = false;
};

} // namespace

bool IsClientLogFile(const QString& fileName) {
    return fileName.endsWith(ClientFileEnding, Qt::CaseSensitive);
}

QString ClientNameOf(const QString& path) {
    return QFileInfo(path).fileName().chopped(ClientFileEnding.size());
}

std::optional<QString> IsoLogDate(QStringView text) {
    text = text.trimmed();
    qsizetype i = 0;
    const auto number = [&](int minDigits, int maxDigits, int& value) {
        const qsizetype start = i;
        value = 0;
        while (i < text.size() && i - start < maxDigits && text[i] >= u'0' && text[i] <= u'9')
            value = value * 10 + (text[i++].unicode() - u'0');
        return i - start >= minDigits;
    };
    const auto at = [&](char16_t c) { return i < text.size() && text[i] == c; };

    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!number(4, 4, year) || !(at(u'-') || at(u'/'))) return std::nullopt;
    const char16_t separator = text[i++].unicode();
    if (!number(1, 2, month) || !at(separator)) return std::nullopt;
    ++i;
    if (!number(1, 2, day)) return std::nullopt;
    if (i < text.size()) {
        if (!at(u' ')) return std::nullopt;
        while (at(u' '))
            ++i;
        if (!number(1, 2, hour) || !at(u':')) return std::nullopt;
        ++i;
        if (!number(1, 2, minute)) return std::nullopt;
        if (at(u':')) {
            ++i;
            if (!number(1, 2, second)) return std::nullopt;
        }
        if (i != text.size()) return std::nullopt;
    }
    if (!QDate::isValid(year, month, day) || hour > 23 || minute > 59 || second > 59) return std::nullopt;

    char16_t iso[19];
    const auto put = [&iso](int at, int value, int digits) {
        for (int k = digits - 1; k >= 0; --k, value /= 10)
            iso[at + k] = char16_t(u'0' + value % 10);
    };
    put(0, year, 4);
    iso[4] = u'-';
    put(5, month, 2);
    iso[7] = u'-';
    put(8, day, 2);
    iso[10] = u' ';
    put(11, hour, 2);
    iso[13] = u':';
    put(14, minute, 2);
    iso[16] = u':';
    put(17, second, 2);
    return QString(reinterpret_cast<const QChar*>(iso), 19);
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

LogRecordWriter::LogRecordWriter(const ConnectionPtr& connection) : m_connection(connection) {
    if (!connection || !connection->isOpen()) {
        m_prepareError = QStringLiteral("连接已关闭");
        return;
    }
    m_insert = QSqlQuery(connection->database());
    m_prepared = m_insert.prepare(
        QStringLiteral("INSERT INTO TBL_Log (LOG_GuestName, LOG_LogDate, LOG_LogUserName, LOG_LogOp, "
                       "LOG_LogState) VALUES (?, ?, ?, ?, ?)"));
    if (!m_prepared) m_prepareError = m_insert.lastError().text();
}

bool LogRecordWriter::InsertLogRecord(const QString& guest, QStringView date, const QString& user,
                                      const QString& op, const QString& state, QString* why) {
    const std::optional<QString> stored = IsoLogDate(date);
    if (!stored) {
        if (why) *why = QStringLiteral("无法识别的日期 ") + date.toString();
        return false;
    }
    if (!m_prepared) {
        if (why) *why = m_prepareError;
        return false;
    }
    m_insert.bindValue(0, guest);
    m_insert.bindValue(1, *stored);
    m_insert.bindValue(2, user);
    m_insert.bindValue(3, op);
    m_insert.bindValue(4, state);
    if (m_insert.exec()) return true;
    if (why) *why = m_insert.lastError().text();
    return false;
}

void ImportUploadLogs() {
    ConnectionPtr connection = Database::GetConnect(QStringLiteral("Admin"));
    if (!connection) return;
    const QStringList paths = OfficeAutomation::FindFiles(ProgramFolder::path(QStringLiteral("upload")));
    if (paths.isEmpty()) return;
    {
        UploadImport import(connection);
        for (const QString& path : paths) {
            if (!IsClientLogFile(QFileInfo(path).fileName())) continue;
            if (!import.importFile(path)) {
                // The lines of the client put back are in the daily log; one box says it all.
                ModCommon::ShowInternalError();
                return;
            }
        }
        import.finish();
    }
    // The next query of the window opens it again.
    Database::CloseConnect(connection);
}

} // namespace LogImport
