#include "DatabaseFile.h"

#include <QSqlDatabase>
#include <QSqlError>

bool OnDatabaseFile(const QString& path, bool readOnly, const std::function<void(QSqlDatabase&)>& work,
                    QString* why) {
    // A name of its own each time: a caller's work may open another file the same way.
    static int opened = 0;
    const QString name = QStringLiteral("test-file-%1").arg(++opened);
    bool open = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (readOnly) db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        open = db.open();
        if (open)
            work(db);
        else if (why)
            *why = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return open;
}
