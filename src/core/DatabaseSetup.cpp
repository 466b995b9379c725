#include "core/DatabaseSetup.h"

#include "core/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <sodium.h>

namespace DatabaseSetup {
namespace {

// The schema files hold plain statements, each ended by ";" at the end of a line.
QStringList statements(const QString& schema) {
    QStringList out;
    QString current;
    for (const QString& raw : schema.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--"))) continue;
        current += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            out << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) out << current.trimmed();
    return out;
}

template <class F> bool withDatabase(const QString& file, F work) {
    const QString name = QStringLiteral("zov-setup-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) ok = work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QString findFile(const QString& folder, const QString& relative) {
    // The same case-insensitive match as the console's own resolver, below the given folder.
    QString base = folder;
    for (const QString& piece : relative.split(QLatin1Char('/'))) {
        QString next = base + QLatin1Char('/') + piece;
        if (!QFileInfo::exists(next)) {
            for (const QString& entry : QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                if (entry.compare(piece, Qt::CaseInsensitive) == 0) next = base + QLatin1Char('/') + entry;
        }
        base = next;
    }
    return base;
}

} // namespace

bool createDatabase(const QString& file, const QString& schema, QString* description) {
    const auto fail = [&](const QString& why) {
        if (description) *description = why;
        return false;
    };
    if (QFileInfo::exists(file)) return fail(file + QStringLiteral(" exists already"));
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return fail(QStringLiteral("cannot create the folder of ") + file);
    // Built under another name and renamed, so that a half-made file never stands as a database.
    const QString partial = file + QStringLiteral(".partial");
    QFile::remove(partial);
    QString why;
    const bool built = withDatabase(partial, [&](QSqlDatabase& db) {
        if (!db.transaction()) return why = db.lastError().text(), false;
        QSqlQuery query(db);
        for (const QString& statement : statements(schema)) {
            if (!query.exec(statement)) {
                why = query.lastError().text() + QStringLiteral(": ") + statement.left(80);
                db.rollback();
                return false;
            }
        }
        if (!db.commit()) return why = db.lastError().text(), false;
        return true;
    });
    if (!built || !QFile::rename(partial, file)) {
        QFile::remove(partial);
        return fail(why.isEmpty() ? QStringLiteral("cannot write ") + file : why);
    }
    return true;
}

bool createDatabases(const QString& programFolder, QString* description) {
    const struct {
        const char* relative;
        const char* schema;
    } files[] = {{"DB/Admin.zov", AdminSchemaSql}, {"DB/Config/Config.zov", ConfigSchemaSql}};
    for (const auto& f : files) {
        const QString file = findFile(programFolder, QString::fromLatin1(f.relative));
        if (QFileInfo::exists(file)) continue;
        if (!createDatabase(file, QString::fromUtf8(f.schema), description)) return false;
    }
    return true;
}

int userCount(const QString& programFolder) {
    const QString file = findFile(programFolder, QStringLiteral("DB/Admin.zov"));
    if (!QFileInfo(file).isFile()) return -1;
    int count = -1;
    withDatabase(file, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("SELECT count(*) FROM TBL_Admin_User")) && query.next())
            count = query.value(0).toInt();
        return true;
    });
    return count;
}

bool addSupervisor(const QString& programFolder, const QString& name, const QString& password,
                   QString* description) {
    const QString file = findFile(programFolder, QStringLiteral("DB/Admin.zov"));
    if (!QFileInfo(file).isFile()) {
        if (description) *description = file + QStringLiteral(" is missing");
        return false;
    }
    const QString stored = PasswordHash::hash(password);
    QString why;
    const bool ok = withDatabase(file, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("INSERT INTO TBL_Admin_User (USR_Name, USR_Pwd, USR_Auth, USR_Desc, "
                                     "USR_Default, USR_Display) VALUES (?, ?, 1, ?, 1, 1)"));
        query.addBindValue(name);
        query.addBindValue(stored);
        query.addBindValue(QStringLiteral("主管"));
        if (!query.exec()) return why = query.lastError().text(), false;
        return true;
    });
    if (!ok && description) *description = why;
    return ok;
}

QString generatePassword(int length) {
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
    if (sodium_init() < 0) return {};
    QString out;
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]);
    return out;
}

} // namespace DatabaseSetup
