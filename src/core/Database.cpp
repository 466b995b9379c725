#include "core/Database.h"

#include "core/ModCommon.h"
#include "core/ModLog.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"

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

void Connection::close() {
    if (!m_open) return;
    m_open = false;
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
    // The Qt driver of SQLite hands out the connection it holds.
    const QVariant handle = connection->database().driver()->handle();
    sqlite3* db = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                      ? *static_cast<sqlite3* const*>(handle.constData())
                      : nullptr;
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

// Prepares and runs a statement; false with the description on failure. A number that is not
// finite is never bound: the database would store NaN as Null and say nothing.
bool run(QSqlQuery& query, const QString& statement, const QVariantList& values, QString* description) {
    for (const QVariant& v : values)
        if ((v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) &&
            !std::isfinite(v.toDouble())) {
            *description = QStringLiteral("非有限的数值 ") + v.toString();
            return false;
        }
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

bool ForEachRow(const QString& statement, const QVariantList& values, const RowVisitor& visit,
                const ConnectionPtr& connection) {
    const ConnectionPtr c = connection ? connection : SharedConnection();
    QString description = QStringLiteral("连接已关闭");
    bool ok = c && c->isOpen();
    if (ok) {
        QSqlQuery query(c->database());
        ok = run(query, statement, values, &description);
        while (ok && query.next())
            if (!visit(query)) return true;
        if (ok && query.lastError().isValid()) {
            description = query.lastError().text();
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
