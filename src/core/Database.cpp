#include "core/Database.h"

#include "core/ModCommon.h"
#include "core/ModLog.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"
#include "core/TextCodec.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <sqlite3.h>

// ---- Connection ----

Connection::Connection() {
    static std::atomic<int> counter{0};
    m_name = QStringLiteral("zov-connection-%1").arg(++counter);
}

Connection::~Connection() {
    close();
}

bool Connection::isOpen() const {
    return m_open;
}

QSqlDatabase Connection::database() const {
    return QSqlDatabase::database(m_name, false);
}

bool Connection::open(const QString& file, QString* description) {
    close();
    const auto fail = [&](const QString& why) {
        if (description) *description = why;
        close();
        return false;
    };
    if (!QFileInfo(file).isFile()) return fail(QStringLiteral("找不到数据库文件 ") + file);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        if (!db.isValid()) return fail(QStringLiteral("缺少 SQLite 数据库驱动"));
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        m_open = true; // so that close() cleans up from here on
        m_file = file;
        if (!db.open()) return fail(db.lastError().text());
        // Opening is lazy in SQLite: reading the catalogue proves that the file is a database.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            return fail(probe.lastError().text());
        // With SQLite's rollback journal, every commit waits until the journal and then the file are
        // on disk, whatever the library's build chose: a save that was reported survives a power cut,
        // and one cut short is rolled back at the next open.
        if (!probe.exec(QStringLiteral("PRAGMA synchronous = FULL"))) return fail(probe.lastError().text());
    }
    return true;
}

sqlite3* Connection::handle() const {
    if (!m_open) return nullptr;
    // The Qt driver of SQLite hands out the connection it holds.
    const QVariant h = database().driver()->handle();
    return h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0
               ? *static_cast<sqlite3* const*>(h.constData())
               : nullptr;
}

Connection::LiveStatement::LiveStatement(Connection& connection) : m_connection(connection) {
    m_connection.m_live.push_back(this);
}

Connection::LiveStatement::~LiveStatement() {
    sqlite3_finalize(m_statement);
    std::erase(m_connection.m_live, this);
}

void Connection::close() {
    if (!m_open) return;
    m_open = false;
    // SQLite keeps a connection with statements still alive open; the readers' go first.
    for (LiveStatement* live : m_live) {
        sqlite3_finalize(live->get());
        live->get() = nullptr;
    }
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isValid()) db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

// ---- RepeatedStatement ----

RepeatedStatement::RepeatedStatement(const ConnectionPtr& connection, const QString& statement)
    : m_connection(connection) {
    if (!connection || !connection->isOpen()) {
        m_error = QStringLiteral("连接已关闭");
        return;
    }
    sqlite3* db = connection->handle();
    if (!db) {
        m_error = QStringLiteral("不是 SQLite 连接");
        return;
    }
    if (sqlite3_prepare16_v2(db, statement.utf16(), int(statement.size() * sizeof(char16_t)), &m_statement,
                             nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

RepeatedStatement::~RepeatedStatement() {
    sqlite3_finalize(m_statement);
}

bool RepeatedStatement::run(std::initializer_list<QUtf8StringView> texts, QString* why) {
    if (!m_statement) {
        if (why) *why = m_error;
        return false;
    }
    int result = SQLITE_OK;
    int index = 0;
    for (const QUtf8StringView text : texts) {
        ++index;
        result = text.isNull()
                     ? sqlite3_bind_null(m_statement, index)
                     : sqlite3_bind_text(m_statement, index, text.data(), int(text.size()), SQLITE_STATIC);
        if (result != SQLITE_OK) break;
    }
    if (result == SQLITE_OK) result = sqlite3_step(m_statement);
    const bool ok = result == SQLITE_DONE || result == SQLITE_ROW;
    if (!ok && why) *why = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement)));
    sqlite3_reset(m_statement);
    // The texts belong to the caller: nothing of them stays bound.
    sqlite3_clear_bindings(m_statement);
    return ok;
}

// ---- Recordset ----

int Recordset::columnIndex(const QString& name) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant Recordset::Value(int row, int column) const {
    if (row < 0 || row >= m_rows.size()) return {};
    return m_rows.at(row).value(column);
}

QVariant Recordset::Value(int row, const QString& name) const {
    return Value(row, columnIndex(name));
}

QVariant Recordset::Field(int index) const {
    return Value(static_cast<int>(m_pos), index);
}

QVariant Recordset::Field(const QString& name) const {
    return Value(static_cast<int>(m_pos), columnIndex(name));
}

// ---- Database ----

namespace Database {
namespace {

QString& sharedConnectString() {
    static QString file;
    return file;
}

QString namedFile(const QString& name) {
    return ProgramFolder::path(QStringLiteral("DB/") + name + QStringLiteral(".zov"));
}

bool openShared(const QString& name) {
    sharedConnectString() = namedFile(name);
    ConnectionPtr shared = SharedConnection();
    if (shared->isOpen()) return true;
    if (shared->open(sharedConnectString())) return true;
    Seams::messages().show(QStringLiteral("数据库连接错误。"), Seams::OkOnly, ModCommon::AppTitle());
    return false;
}

// Whether every number among the values is finite; false with the description otherwise. Such a
// number is never bound: the database would store NaN as Null and say nothing.
bool finiteValues(const QVariantList& values, QString* description) {
    for (const QVariant& v : values)
        if ((v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) &&
            !std::isfinite(v.toDouble())) {
            *description = QStringLiteral("非有限的数值 ") + v.toString();
            return false;
        }
    return true;
}

// Prepares and runs a statement; false with the description on failure.
bool run(QSqlQuery& query, const QString& statement, const QVariantList& values, QString* description) {
    if (!finiteValues(values, description)) return false;
    query.setForwardOnly(true);
    if (!query.prepare(statement)) {
        *description = query.lastError().text();
        return false;
    }
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec()) {
        *description = query.lastError().text();
        return false;
    }
    return true;
}

// Runs a statement that changes rows; the exact count of affected rows, or nothing on failure.
std::optional<int> change(const ConnectionPtr& connection, const QString& statement,
                          const QVariantList& values) {
    if (!connection || !connection->isOpen()) return std::nullopt;
    QSqlQuery query(connection->database());
    QString description;
    if (!run(query, statement, values, &description)) return std::nullopt;
    if (query.isSelect()) return 0;
    return std::max(0, query.numRowsAffected());
}

RecordsetPtr select(const ConnectionPtr& connection, const QString& statement, const QVariantList& values,
                    QString* description) {
    if (!connection || !connection->isOpen()) {
        *description = QStringLiteral("连接已关闭");
        return nullptr;
    }
    QSqlQuery query(connection->database());
    if (!run(query, statement, values, description)) return nullptr;
    auto rs = std::make_shared<Recordset>();
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        rs->m_columns << record.fieldName(i);
    while (query.next()) {
        QVector<QVariant> row(record.count());
        for (int i = 0; i < record.count(); ++i)
            row[i] = query.value(i);
        rs->m_rows.push_back(std::move(row));
    }
    if (query.lastError().isValid()) {
        *description = query.lastError().text();
        return nullptr;
    }
    return rs;
}

} // namespace

ConnectionPtr SharedConnection() {
    static ConnectionPtr shared = std::make_shared<Connection>();
    return shared;
}

QString SharedConnectString() {
    return sharedConnectString();
}

bool OpenDatabase(const QString& name) {
    return openShared(name);
}

ConnectionPtr GetConnect(const QString& name) {
    return openShared(name) ? SharedConnection() : nullptr;
}

void CloseDatabase() {
    SharedConnection()->close();
}

void CloseConnect(ConnectionPtr& connection) {
    if (connection) connection->close();
    connection.reset();
}

int ExecuteSql(const QString& statement, const QVariantList& values, bool* failed) {
    const std::optional<int> rows = change(SharedConnection(), statement, values);
    if (failed) *failed = !rows;
    if (!rows) {
        ModCommon::ShowInternalError(QStringLiteral("数据库操作时"));
        return 0;
    }
    return *rows;
}

RecordsetPtr OpenRecordset(const QString& statement, const QVariantList& values) {
    QString description;
    return select(SharedConnection(), statement, values, &description);
}

RecordsetPtr GetTemplateRecordSet(const QString& statement, const ConnectionPtr& connection,
                                  const QVariantList& values) {
    QString description;
    RecordsetPtr rs = select(connection, statement, values, &description);
    if (!rs)
        ModLog::WriteLog(ModLog::GeneralNow() + QStringLiteral("   GetTemplateRecordSet    ") + description +
                         QStringLiteral("   ") + statement);
    return rs;
}

QString LikeContaining(const QString& text) {
    QString literal = text;
    literal.replace(u'\\', QStringLiteral("\\\\"));
    literal.replace(u'%', QStringLiteral("\\%"));
    literal.replace(u'_', QStringLiteral("\\_"));
    return u'%' + literal + u'%';
}

// ---- Row ----

int Row::count() const {
    return sqlite3_column_count(m_statement);
}

QString Row::name(int column) const {
    if (column < 0 || column >= count()) return {};
    // As Qt SQL names the fields of a record.
    return QString::fromUtf8(sqlite3_column_name(m_statement, column)).remove(u'"');
}

int Row::columnIndex(const QString& wanted) const {
    for (int c = 0; c < count(); ++c)
        if (name(c).compare(wanted, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

// SQLite's type of the value; 0 beyond the last column. Each value is then read only with the
// accessor of its own type, so that SQLite never converts it in place.
int Row::typeOf(int column) const {
    return column >= 0 && column < count() ? sqlite3_column_type(m_statement, column) : 0;
}

bool Row::isNull(int column) const {
    const int type = typeOf(column);
    return type == 0 || type == SQLITE_NULL;
}

QUtf8StringView Row::utf8(int column) const {
    if (typeOf(column) != SQLITE_TEXT) return {};
    // The text first, then its length, as SQLite asks.
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QUtf8StringView(text ? text : "", sqlite3_column_bytes(m_statement, column));
}

QString Row::text(int column) const {
    const int type = typeOf(column);
    if (type == SQLITE_INTEGER) return QString::number(qlonglong(sqlite3_column_int64(m_statement, column)));
    if (type != SQLITE_TEXT) return value(column).toString();
    const QUtf8StringView bytes = utf8(column);
    // An empty text is empty, not null, as Qt SQL reads it.
    return bytes.isEmpty() ? QString(QLatin1String(""))
                           : TextCodec::fromUtf8(QByteArrayView(bytes.data(), bytes.size()));
}

qint64 Row::integer(int column, bool* ok) const {
    if (typeOf(column) != SQLITE_INTEGER) return value(column).toLongLong(ok);
    if (ok) *ok = true;
    return sqlite3_column_int64(m_statement, column);
}

double Row::real(int column, bool* ok) const {
    const int type = typeOf(column);
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return value(column).toDouble(ok);
    if (ok) *ok = true;
    return type == SQLITE_FLOAT ? sqlite3_column_double(m_statement, column)
                                : double(sqlite3_column_int64(m_statement, column));
}

QVariant Row::value(int column) const {
    switch (typeOf(column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_TEXT:
        return text(column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                          sqlite3_column_bytes(m_statement, column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default:
        return {};
    }
}

QVariant Row::value(const QString& name) const {
    return value(columnIndex(name));
}

namespace {

// Whether Qt SQL binds the value as Null: nothing, or a null text, byte array, date or time.
bool boundAsNull(const QVariant& v) {
    if (v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return !v.toDateTime().isValid();
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QTime:
        return !v.toTime().isValid();
    default:
        return false;
    }
}

// Binds one value as Qt's SQLite driver binds it, so that a statement finds the same rows whichever
// way it runs. Texts are bound from the caller's values, which outlive the statement.
int bind(sqlite3_stmt* statement, int index, const QVariant& v) {
    if (boundAsNull(v)) return sqlite3_bind_null(statement, index);
    const auto transient = [&](const QString& text) {
        return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * sizeof(char16_t)),
                                   SQLITE_TRANSIENT);
    };
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(v.constData());
        return sqlite3_bind_blob(statement, index, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, index, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, v.toLongLong());
    case QMetaType::QDateTime:
        return transient(v.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return transient(v.toTime().toString(u"hh:mm:ss.zzz"));
    case QMetaType::QString: {
        const auto* text = static_cast<const QString*>(v.constData());
        return sqlite3_bind_text16(statement, index, text->utf16(), int(text->size() * sizeof(char16_t)),
                                   SQLITE_STATIC);
    }
    default:
        return transient(v.toString());
    }
}

// Prepares one statement on the connection and binds its values; false with the reason.
bool prepare(sqlite3* db, sqlite3_stmt*& statement, const QString& text, const QVariantList& values,
             QString* why) {
    if (!finiteValues(values, why)) return false;
    const void* tail = nullptr;
    if (sqlite3_prepare16_v2(db, text.utf16(), int(text.size() * sizeof(char16_t)), &statement, &tail) !=
        SQLITE_OK) {
        *why = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    // One statement only, as Qt SQL runs them: whatever follows it would be dropped unseen.
    const qsizetype used = static_cast<const ushort*>(tail) - text.utf16();
    if (!statement || !QStringView(text).mid(used).trimmed().isEmpty()) {
        *why = statement ? QStringLiteral("一次只能执行一条语句") : QStringLiteral("没有语句");
        return false;
    }
    if (sqlite3_bind_parameter_count(statement) != values.size()) {
        *why = QStringLiteral("参数个数不符");
        return false;
    }
    for (int i = 0; i < values.size(); ++i)
        if (bind(statement, i + 1, values[i]) != SQLITE_OK) {
            *why = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
    return true;
}

} // namespace

bool ForEachRow(const QString& statement, const QVariantList& values, const RowVisitor& visit,
                const ConnectionPtr& connection) {
    const ConnectionPtr c = connection ? connection : SharedConnection();
    QString description = QStringLiteral("连接已关闭");
    bool ok = false;
    if (sqlite3* db = c ? c->handle() : nullptr) {
        Connection::LiveStatement live(*c);
        sqlite3_stmt*& s = live.get();
        ok = prepare(db, s, statement, values, &description);
        int result = SQLITE_DONE;
        while (ok && (result = sqlite3_step(s)) == SQLITE_ROW) {
            if (!visit(Row(s))) break;
            if (!s) {
                // The visitor closed the connection.
                description = QStringLiteral("读取中连接已关闭");
                ok = false;
            }
        }
        if (ok && result != SQLITE_ROW && result != SQLITE_DONE) {
            description = QString::fromUtf8(sqlite3_errmsg(db));
            ok = false;
        }
    }
    if (!ok)
        ModLog::WriteLog(ModLog::GeneralNow() + QStringLiteral("   ForEachRow    ") + description +
                         QStringLiteral("   ") + statement);
    return ok;
}

QVariant GetFirstValue(const QString& statement, const ConnectionPtr& connection,
                       const QVariantList& values) {
    RecordsetPtr rs = GetTemplateRecordSet(statement, connection, values);
    if (!rs) return QString();
    if (rs->RecordCount() == 0) return {};
    const QVariant v = rs->Value(0, 0);
    return v.isNull() ? QString() : v.toString();
}

int ExecuteOnConnect(const QString& statement, const ConnectionPtr& connection, const QVariantList& values,
                     bool* failed) {
    std::optional<int> rows;
    if (connection) {
        if (!connection->isOpen()) connection->open(sharedConnectString());
        rows = change(connection, statement, values);
    }
    if (failed) *failed = !rows;
    if (!rows) {
        ModCommon::ShowInternalError(QStringLiteral("更新数据库失败。"));
        return 0;
    }
    return *rows;
}

ConnectionPtr GetTemplateConnect(QString& path, int& kind) {
    if (path.isEmpty()) {
        if (kind == 0)
            path = ProgramFolder::path(QStringLiteral("DB/Template/Template.zov"));
        else if (kind == 1)
            path = ProgramFolder::path(QStringLiteral("DB/Config/Config.zov"));
    }
    auto connection = std::make_shared<Connection>();
    QString description;
    if (!connection->open(ProgramFolder::resolve(path), &description)) {
        ModLog::WriteLog(ModLog::GeneralNow() + QStringLiteral("   GetTemplateConnect    ") + description +
                         QStringLiteral("    数据库连接错误！"));
        return nullptr;
    }
    return connection;
}

bool InTransaction(const ConnectionPtr& connection, const std::function<bool()>& work) {
    if (!connection || !connection->isOpen()) return false;
    QSqlDatabase db = connection->database();
    if (!db.transaction()) return false;
    bool ok = false;
    try {
        ok = work();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (ok && db.commit()) return true;
    db.rollback();
    return false;
}

} // namespace Database
