#include "reports/LogImport.h"

#include "core/ModCommon.h"
#include "core/ModLog.h"
#include "core/ProgramFolder.h"
#include "core/StoredDate.h"
#include "core/TextCodec.h"
#include "office/OfficeAutomation.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace LogImport {

namespace {

constexpr QLatin1StringView ClientFileEnding(".dat");

// Hands a file's text over in runs of whole lines, about a block at a time, so that a file of any
// length is read with about one block in memory (a line longer than a block comes whole). The last
// line needs no line break. Reads at most `limit` bytes and adds what it read to `*read` when
// given. `visit` answers false to stop; false when a read fails.
template <class Visit>
bool forEachRun(QIODevice& file, Visit&& visit, QString* why, qint64 limit = -1, qint64* total = nullptr) {
    constexpr qint64 Block = 1 << 20;
    QByteArray buffer;
    for (;;) {
        const qsizetype kept = buffer.size();
        const qint64 wanted = limit < 0 ? Block : std::min(Block, limit);
        buffer.resize(kept + wanted);
        const qint64 read = wanted == 0 ? 0 : file.read(buffer.data() + kept, wanted);
        buffer.resize(kept + std::max<qint64>(read, 0));
        if (read < 0) {
            *why = file.errorString();
            return false;
        }
        if (limit >= 0) limit -= read;
        if (total) *total += read;
        if (read == 0) {
            if (!buffer.isEmpty()) visit(QByteArrayView(buffer));
            return true;
        }
        const qsizetype lastBreak = QByteArrayView(buffer).sliced(kept).lastIndexOf('\n');
        if (lastBreak < 0) continue;
        const qsizetype runEnd = kept + lastBreak + 1;
        if (!visit(QByteArrayView(buffer).first(runEnd))) return true;
        buffer.remove(0, runEnd);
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
    StoredDate::Parts parts;
    if (!StoredDate::Parse(text, size, parts)) return false;
    StoredDate::WriteIso(parts, iso);
    return true;
}

// A name of the upload folder as text: UTF-8, or else GB18030, which is what archives and drives
// made on Windows give; nothing when it is neither.
std::optional<QString> decodedName(const QByteArray& name) {
    if (QUtf8StringView(name).isValidUtf8()) return QString::fromUtf8(name);
    return TextCodec::fromAnsiExactly(name);
}

// Opens a file by the bytes that name it; false with the reason.
bool openRaw(QFile& file, const QByteArray& path, QString* why) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
    *why = file.errorString();
    ::close(fd);
    return false;
}

// The daily log's line of the import. What it holds of a client's file (its name, a text from
// inside) could hold line breaks and other control characters: they are written escaped, so that a
// client's file never writes lines of its own into the console's log.
void writeImportLog(const QString& text) {
    ModLog::WriteLog(QStringLiteral("上机日志导入：") + ModLog::EscapeControls(text));
}

// The client files of one client: two names may decode to one client (one written in UTF-8, one in
// GBK bytes), and the client's rows are then those of all its files.
struct ClientFiles {
    std::optional<QString> guest; // nothing for a name that is no text
    std::vector<const OfficeAutomation::FoundFile*> files;
};

// The upload folder's client files by client, each client where its first file is listed, its files
// in the order listed.
std::vector<ClientFiles> byClient(const std::vector<OfficeAutomation::FoundFile>& found) {
    std::vector<ClientFiles> clients;
    QHash<QString, size_t> indexOf;
    for (const OfficeAutomation::FoundFile& file : found) {
        // Judged by the name's bytes, one character each: the ending is ASCII in UTF-8 and
        // GB18030 alike, and no byte of a longer GB18030 character is a point.
        if (!IsClientLogFile(QString::fromLatin1(file.name))) continue;
        const std::optional<QString> name = decodedName(file.name);
        if (!name) {
            clients.push_back({std::nullopt, {&file}});
            continue;
        }
        const QString guest = ClientNameOf(*name);
        if (const auto at = indexOf.constFind(guest); at != indexOf.constEnd()) {
            clients[at.value()].files.push_back(&file);
            continue;
        }
        indexOf.insert(guest, clients.size());
        clients.push_back({guest, {&file}});
    }
    return clients;
}

// One run of the import over the upload folder, inside the import's transaction.
class UploadImport {
public:
    UploadImport(const ConnectionPtr& connection, const QString& folder)
        : m_connection(connection), m_writer(connection), m_folder(folder) {}

    // Imports one client's files; false when the import has to end here: the client's rows are as
    // they were before, unless a file could not be read a second time (broken()).
    bool importClient(const ClientFiles& client) {
        struct Checked {
            QString path;
            std::unique_ptr<QFile> file = std::make_unique<QFile>();
            qint64 length = 0;
        };
        std::vector<Checked> files;
        QStringList paths, named;
        for (const OfficeAutomation::FoundFile* found : client.files) {
            Checked& checked = files.emplace_back();
            checked.path = pathOf(*found);
            paths << checked.path;
            // Two names of one client read the same: the log tells them apart by their encoding.
            named << checked.path + (QUtf8StringView(found->name).isValidUtf8()
                                         ? QStringLiteral("（UTF-8）")
                                         : QStringLiteral("（GB18030）"));
            const QString why = [&]() -> QString {
                if (!client.guest) return QStringLiteral("文件名既不是UTF-8也不是GB18030");
                QString reason;
                if (!openRaw(*checked.file, found->path, &reason))
                    return QStringLiteral("无法读取 ") + reason;
                if (!checkLines(*checked.file, &reason, &checked.length)) return reason;
                if (!checked.file->seek(0)) return QStringLiteral("无法读取 ") + checked.file->errorString();
                return {};
            }();
            if (why.isEmpty()) continue;
            writeImportLog(checked.path + QStringLiteral(" ") + why +
                           QStringLiteral("，该客户的日志保持原样，导入中止"));
            return false;
        }
        if (named.size() > 1)
            writeImportLog(QStringLiteral("客户") + *client.guest + QStringLiteral("的日志合并自") +
                           QString::number(named.size()) + QStringLiteral("个文件：") +
                           named.join(QStringLiteral("、")));

        // The client's rows go once, before the lines of all its files are stored.
        QString refusal;
        if (!DeleteGuestLogs(m_connection, *client.guest, &refusal)) {
            refused(paths.join(QStringLiteral("、")), QStringLiteral("删除原有日志失败 ") + refusal);
            return true;
        }
        for (Checked& checked : files) {
            QString why;
            if (!storeLines(*checked.file, checked.length, checked.path, *client.guest, &why)) {
                writeImportLog(checked.path + QStringLiteral(" ") + why +
                               QStringLiteral("，该客户的日志保持原样，导入中止"));
                m_broken = true;
                return false;
            }
        }
        return true;
    }

    // A client's rows were changed before its file failed to read: nothing of the import may stay.
    bool broken() const { return m_broken; }

    // A refusal of the whole import (its commit).
    void refusedImport(const QString& why) {
        writeImportLog(QStringLiteral("提交失败 ") + why);
        m_boxDue = true;
    }
    // The box of a refusal, once the transaction is over so that no box waits while the database
    // is held.
    void finish() {
        if (m_boxDue) ModCommon::ShowInternalError(QStringLiteral("更新数据库失败。"));
        m_boxDue = false;
    }

private:
    // The file's path as the log names it: its name as text, else as its bytes would read.
    QString pathOf(const OfficeAutomation::FoundFile& found) const {
        return m_folder + u'/' + decodedName(found.name).value_or(QString::fromUtf8(found.name));
    }

    // Reads the file through once: true when every line has four fields, false with the reason;
    // `checked` is the length read.
    static bool checkLines(QFile& file, QString* why, qint64* checked) {
        int lineNumber = 0;
        bool whole = true;
        const bool read = forEachRun(
            file,
            [&](QByteArrayView run) {
                QByteArrayView fields[4];
                whole = forEachLine(run, [&](QByteArrayView line) {
                    ++lineNumber;
                    return splitFields(line, fields) == 4;
                });
                return whole;
            },
            why, -1, checked);
        if (!read) {
            *why = QStringLiteral("无法读取 ") + *why;
            return false;
        }
        if (!whole) *why = QStringLiteral("第%1行少于四个字段").arg(lineNumber);
        return whole;
    }

    // Stores the lines of a client's file, checked already and read again from its start, as far
    // as it was checked: lines a client appends meanwhile wait for the next import. False with the
    // reason when the file cannot be read again.
    bool storeLines(QFile& file, qint64 checked, const QString& path, const QString& guest, QString* why) {
        QString refusal;
        const QByteArray guestText = guest.toUtf8();
        int lineNumber = 0;
        const bool read = forEachRun(
            file,
            [&](QByteArrayView run) {
                // Decoded a run of whole lines at a time: no byte of a GB18030 character is a line feed.
                const QByteArray text = TextCodec::ansiToUtf8(run);
                forEachLine(text, [&](QByteArrayView line) {
                    ++lineNumber;
                    QByteArrayView fields[4];
                    // Only a file written over between the two readings has a short line here.
                    if (splitFields(line, fields) != 4)
                        refused(path, QStringLiteral("第%1行少于四个字段").arg(lineNumber));
                    else if (!m_writer.InsertLogRecord(utf8(guestText), utf8(fields[0]), utf8(fields[1]),
                                                       utf8(fields[2]), utf8(fields[3]), &refusal))
                        refused(path, QStringLiteral("第%1行 ").arg(lineNumber) + refusal);
                    return true;
                });
                return true;
            },
            why, checked);
        if (!read) *why = QStringLiteral("无法读取 ") + *why;
        return read;
    }

    // A refused row or client: to the daily log each time; the box once per import.
    void refused(const QString& path, const QString& why) {
        writeImportLog(path + QStringLiteral(" ") + why);
        m_boxDue = true;
    }

    ConnectionPtr m_connection;
    LogRecordWriter m_writer;
    QString m_folder;
    bool m_boxDue = false;
    bool m_broken = false;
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
    const QString folder = ProgramFolder::path(QStringLiteral("upload"));
    const std::vector<OfficeAutomation::FoundFile> files = OfficeAutomation::FindFiles(folder);
    if (files.empty()) return;
    bool ended = false;
    {
        // One commit for every client: a commit for each would write the date index out again
        // for each client, whose rows lie all over it.
        UploadImport import(connection, folder);
        const bool committed = Database::InTransaction(connection, [&] {
            for (const ClientFiles& client : byClient(files)) {
                if (!import.importClient(client)) {
                    ended = true;
                    break;
                }
            }
            // The clients before an ending one stay imported, unless the ending one is half written.
            return !import.broken();
        });
        if (!committed && !import.broken()) import.refusedImport(connection->database().lastError().text());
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
