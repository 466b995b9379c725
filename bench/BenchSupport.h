#pragma once

// What the window benchmarks share: a temporary program folder with its databases, rows stored in
// one transaction, boxes that answer themselves, and the main window shown over the folder.
#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"
#include "frame/frmMain.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <memory>

namespace BenchSupport {

// Stores rows in the database file through a connection of its own, in one transaction.
inline bool Store(const QString& file, const std::function<bool(QSqlQuery&)>& fill) {
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-fill"));
        db.setDatabaseName(file);
        if (db.open() && db.transaction()) {
            QSqlQuery q(db);
            ok = fill(q) && db.commit();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-fill"));
    return ok;
}

// No box may wait for a hand on the bench (the temporary folder has no pictures): every box is
// answered with its first button and counted.
class CountedBoxes : public Seams::MessageBoxes {
public:
    static inline int shown = 0;
    int show(const QString&, int, const QString&) override {
        ++shown;
        return Seams::AnswerOk;
    }
};

// A program folder whose business database `fill` has stored rows in, and the main window over it.
struct Program {
    explicit Program(const std::function<bool(QSqlQuery&)>& fill) {
        admin = dir.path() + QStringLiteral("/DB/Admin.zov");
        if (!DatabaseSetup::createDatabases(dir.path()) || !Store(admin, fill)) std::abort();
        ProgramFolder::setRoot(dir.path());
        Seams::setMessages(std::make_unique<CountedBoxes>());
        main = std::make_unique<frmMain>();
        main->AskBeforeExit = false;
        main->resize(1280, 900);
        main->show();
    }
    QTemporaryDir dir;
    QString admin;
    std::unique_ptr<frmMain> main;
};

// The benchmarks' main: on the offscreen platform unless told otherwise.
inline int RunBenchmarks(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Database::CloseDatabase();
    return 0;
}

} // namespace BenchSupport
