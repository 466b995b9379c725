#include "KillScenario.h"
#include "DatabaseFile.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <map>

namespace KillHarness {

const Scenario* Find(const QString& name) {
    for (const Scenario& s : Scenarios())
        if (name == QLatin1String(s.name)) return &s;
    return nullptr;
}

QStringList Judge(const Scenario& scenario, const std::set<qint64>& confirmed,
                  const std::vector<StoredUnit>& stored) {
    QStringList failures;
    std::map<QString, qint64> versionOf;
    for (const StoredUnit& unit : stored) {
        if (!unit.problem.isEmpty()) failures << unit.key + QStringLiteral(": ") + unit.problem;
        if (!versionOf.emplace(unit.key, unit.version).second)
            failures << unit.key + QStringLiteral(": stored twice");
        else if (unit.problem.isEmpty() && !scenario.writes(unit.version).contains(unit.key))
            failures << unit.key + QStringLiteral(": holds the payload of save %1, which never writes it")
                                       .arg(unit.version);
    }
    for (const qint64 id : confirmed) {
        for (const QString& key : scenario.writes(id)) {
            const auto it = versionOf.find(key);
            if (it == versionOf.end())
                failures << QStringLiteral("save %1 was reported, but %2 is missing").arg(id).arg(key);
            else if (it->second < id)
                failures << QStringLiteral("save %1 was reported, but %2 holds save %3")
                                .arg(id)
                                .arg(key)
                                .arg(it->second);
        }
    }
    return failures;
}

QString IntegrityCheck(const QString& file) {
    // Opening would make a missing file: a missing database is a failure, not an empty one.
    if (!QFileInfo(file).isFile()) return QStringLiteral("missing: ") + file;
    QStringList rows;
    QString why;
    // Read and write: a journal the kill left behind is rolled back before the check, as the
    // console's next start does.
    if (!OnDatabaseFile(
            file, false,
            [&rows](QSqlDatabase& db) {
                QSqlQuery q(db);
                if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) rows << q.lastError().text();
                while (q.next())
                    rows << q.value(0).toString();
            },
            &why))
        rows << why;
    return rows.join(QLatin1Char('\n'));
}

} // namespace KillHarness
