#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QUtf8StringView>
#include <QVariant>
#include <QVector>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A connection to one database file. The shared connection is one such object for the whole
// process: made on first use, never replaced, opened and closed by whoever needs it.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const;
    // Opens the existing database file; false with a description when it is missing or unreadable.
    // A missing file is never created.
    bool open(const QString& file, QString* description = nullptr);
    void close();
    QString file() const { return m_file; }
    QSqlDatabase database() const;
    // The SQLite connection the Qt driver holds, for statements stepped on SQLite's own interface;
    // null while closed.
    sqlite3* handle() const;

    // A statement stepped on handle() while its owner reads it row by row. Closing the connection
    // finalises it first (a reader's visitor may close the connection) and leaves it null.
    class LiveStatement {
    public:
        explicit LiveStatement(Connection& connection);
        ~LiveStatement();
        LiveStatement(const LiveStatement&) = delete;
        LiveStatement& operator=(const LiveStatement&) = delete;
        sqlite3_stmt*& get() { return m_statement; }

    private:
        Connection& m_connection;
        sqlite3_stmt* m_statement = nullptr;
    };

private:
    QString m_name;
    QString m_file;
    bool m_open = false;
    std::vector<LiveStatement*> m_live;
};
using ConnectionPtr = std::shared_ptr<Connection>;

// A statement prepared once on a connection and run again and again with new texts, for imports
// of many rows: the texts (UTF-8, as the database keeps them) are bound straight from the caller's
// memory, nothing is copied or converted per row. It must go before its connection is closed.
class RepeatedStatement {
public:
    RepeatedStatement(const ConnectionPtr& connection, const QString& statement);
    ~RepeatedStatement();
    RepeatedStatement(const RepeatedStatement&) = delete;
    RepeatedStatement& operator=(const RepeatedStatement&) = delete;

    // False when the statement could not be prepared; error() tells why.
    bool isValid() const { return m_statement != nullptr; }
    QString error() const { return m_error; }
    // Binds the texts to the statement's placeholders in order (a null view binds Null) and runs it;
    // false with the database's reason.
    bool run(std::initializer_list<QUtf8StringView> texts, QString* why = nullptr);

private:
    ConnectionPtr m_connection;
    sqlite3_stmt* m_statement = nullptr;
    QString m_error;
};

// The rows of one statement, read completely: the count is exact and the rows can be walked.
class Recordset {
public:
    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    bool isEOF() const { return m_pos >= m_rows.size(); }
    void MoveFirst() { m_pos = 0; }
    void MoveNext() {
        if (m_pos < m_rows.size()) ++m_pos;
    }
    int FieldCount() const { return static_cast<int>(m_columns.size()); }
    QString FieldName(int index) const { return m_columns.value(index); }
    // The current row's value by column position or name; an invalid value past the end.
    QVariant Field(int index) const;
    QVariant Field(const QString& name) const;
    // The same for any row (0-based), for readers that walk by index.
    QVariant Value(int row, int column) const;
    QVariant Value(int row, const QString& name) const;
    int columnIndex(const QString& name) const;

    QStringList m_columns;
    QVector<QVector<QVariant>> m_rows;

private:
    qsizetype m_pos = 0;
};
using RecordsetPtr = std::shared_ptr<Recordset>;

// The only way the console reaches its database files. Statements are SQLite's dialect; every value
// that comes from input is passed in `values` and bound to the statement's "?" placeholders.
namespace Database {

bool OpenDatabase(const QString& name);
ConnectionPtr GetConnect(const QString& name);
void CloseDatabase();
void CloseConnect(ConnectionPtr& connection);

// Runs a statement on the shared connection (which must be open); returns the rows affected,
// 0 after a failure, which shows the internal-error box with "数据库操作时".
int ExecuteSql(const QString& statement, const QVariantList& values = {}, bool* failed = nullptr);
// Opens a statement's rows on the shared connection (which must be open); nothing on failure, silently.
RecordsetPtr OpenRecordset(const QString& statement, const QVariantList& values = {});
// The same on a given connection; a failure writes one log line.
RecordsetPtr GetTemplateRecordSet(const QString& statement, const ConnectionPtr& connection,
                                  const QVariantList& values = {});
// The first column of the first row as text (Null gives ""), an invalid value when there is no
// row, "" on failure.
QVariant GetFirstValue(const QString& statement, const ConnectionPtr& connection,
                       const QVariantList& values = {});
// Runs a statement on the given connection, opening it with the shared connect string when closed;
// 0 after a failure, which shows the internal-error box with "更新数据库失败。".
int ExecuteOnConnect(const QString& statement, const ConnectionPtr& connection,
                     const QVariantList& values = {}, bool* failed = nullptr);
// A connection of its own to a database file; an empty path becomes the template database (kind 0)
// or the configuration database (kind 1) and is written back. A failure writes one log line.
ConnectionPtr GetTemplateConnect(QString& path, int& kind);

// Runs `work` inside one transaction on the connection: committed when it answers true, rolled back
// otherwise or when it throws (the exception goes on to the caller). Answers whether it committed.
bool InTransaction(const ConnectionPtr& connection, const std::function<bool()>& work);

// One row of a forward-only read (ForEachRow), read straight from SQLite's statement and valid
// during the visit only. Numbers, texts and Null are read without a QVariant each; value() gives the
// QVariant Qt SQL gives (a whole number as qlonglong, a real as double, a text as QString, a blob as
// QByteArray, Null as a null QString) for callers that keep one. Columns count from 0; a column
// beyond the last reads as an invalid value.
class Row {
public:
    explicit Row(sqlite3_stmt* statement) : m_statement(statement) {}
    int count() const;
    QString name(int column) const;
    // The column of that name, letter case aside; -1 when there is none.
    int columnIndex(const QString& name) const;

    bool isNull(int column) const;
    // The stored bytes of a text value, without a copy; a null view for anything but a text.
    QUtf8StringView utf8(int column) const;
    // As value(column).toString(), without the QVariant: Null gives the null text.
    QString text(int column) const;
    // As value(column).toLongLong(ok) and value(column).toDouble(ok).
    qint64 integer(int column, bool* ok = nullptr) const;
    double real(int column, bool* ok = nullptr) const;
    QVariant value(int column) const;
    QVariant value(const QString& name) const;

private:
    int typeOf(int column) const;
    sqlite3_stmt* m_statement;
};

// A forward-only read of a statement's rows on SQLite's own interface, on the connection the Qt
// driver holds: each row is handed to `visit` as it comes. `visit` answers false to stop early.
// The values are bound as Qt SQL binds them. On the shared connection when no connection is given
// (it must be open). Answers whether the statement ran to its end (or was stopped); a failure
// (the statement cannot run, a row cannot be read, the connection closes meanwhile) writes one log
// line and shows nothing. Use it for lists of any length: no copy of the rows is made.
using RowVisitor = std::function<bool(const Row& row)>;
bool ForEachRow(const QString& statement, const QVariantList& values, const RowVisitor& visit,
                const ConnectionPtr& connection = {});

// A text as a LIKE pattern that finds it anywhere: its own "%", "_" and "\" match only themselves.
// The statement says `LIKE ? ESCAPE '\'`.
QString LikeContaining(const QString& text);

// The shared connection itself, open or closed.
ConnectionPtr SharedConnection();
// The file the shared connect string names (empty before the first OpenDatabase or GetConnect).
QString SharedConnectString();

} // namespace Database
