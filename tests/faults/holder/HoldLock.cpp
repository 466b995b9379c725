// Holds the write lock of an SQLite database on behalf of a test: another process, as a second
// console or a backup program would be. Prints "locked" once it holds the lock and keeps it until its
// standard input ends.
#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: zov-test-holdlock DATABASE\n", stderr);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    // Qt's driver would make a missing file; a lock on nothing is no lock.
    if (!QFileInfo(file).isFile()) return 1;
    int rc = 1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("hold"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            // IMMEDIATE takes the write lock at once and keeps readers going, in every journal mode.
            if (q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                std::puts("locked");
                std::fflush(stdout);
                char buffer[256];
                while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
                }
                q.exec(QStringLiteral("ROLLBACK"));
                rc = 0;
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("hold"));
    return rc;
}
