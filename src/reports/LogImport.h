#pragma once

#include "core/Database.h"

#include <QString>
#include <QStringView>
#include <QUtf8StringView>
#include <optional>

// The accounting clients leave one operation-log file each in the program folder's "upload" folder,
// named after the client with ".dat" (GB18030 text, CR LF lines, four comma-separated fields: date,
// user, operation, state). Every load of the log window reads all of them again and replaces each
// client's rows of TBL_Log with the lines of its file.
namespace LogImport {

// Whether a name in the upload folder is a client's log file: a client's name followed by ".dat",
// exactly in that case.
bool IsClientLogFile(const QString& fileName);
// The client a log file belongs to: its name without the folder and without ".dat".
QString ClientNameOf(const QString& path);

// A date as the clients write it ("2008-4-10 10:05:12", "2008/4/10 10:05:12", "2008-4-10",
// "2008/4/10", also without seconds) as stored: "yyyy-MM-dd HH:mm:ss". Nothing for any other text
// or an impossible date or time.
std::optional<QString> IsoLogDate(QStringView text);

// Deletes every row of the client; false with the database's reason when it refused.
bool DeleteGuestLogs(const ConnectionPtr& connection, const QString& guest, QString* why = nullptr);

// Inserts rows into TBL_Log through one statement prepared on the connection; it must go before
// the connection is closed.
class LogRecordWriter {
public:
    explicit LogRecordWriter(const ConnectionPtr& connection);
    // One row: the client, the date as the client wrote it (stored as ISO text), user, operation and
    // state, every text stored as it is. False with the reason when the date is none of the forms
    // above or the database refused the row.
    // The texts are UTF-8.
    bool InsertLogRecord(QUtf8StringView guest, QUtf8StringView date, QUtf8StringView user,
                         QUtf8StringView op, QUtf8StringView state, QString* why = nullptr);

private:
    RepeatedStatement m_insert;
};

// The whole import, as the log window's load runs it, in one transaction: every client's delete and
// inserts commit together, with the other clients'. A file is read a block at a time, never held in
// memory whole, and checked through before its client's rows are touched: a line with fewer than
// four fields, or a file that cannot be read, leaves that client's rows as they were, shows the
// internal-error box and ends the import; the clients before it stay imported. A file's name that
// is not UTF-8 is read as GB18030 (as archives and drives made on Windows give them) and the file is
// opened by the name's own bytes; a name that is neither counts as a file that cannot be read. Two
// names that give one client (one in UTF-8, one in GB18030 bytes) are both that client's files: its
// rows are deleted once and replaced by the lines of all its files, in the order listed, and the
// daily log names the files. A line that the database refuses (a date it cannot read) is
// skipped and written to the daily log with its file and line; the first refusal of an import also
// shows "更新数据库失败。" with the internal-error box. A refused delete keeps the client's rows and
// skips its files. What the daily log takes from a client's file (names, texts) has its control
// characters escaped. The shared connection is closed after a complete import.
void ImportUploadLogs();

} // namespace LogImport
