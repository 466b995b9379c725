#pragma once

// What the window benchmarks share: a temporary program folder with its databases, rows stored in
// one transaction, boxes that answer themselves, the main window shown over the folder, and one
// window opened by its navigation label, as a user reaches it.

#include "BenchSupport.h"
#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"
#include "frame/ChildForm.h"
#include "frame/frmMain.h"

#include <QApplication>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <memory>

namespace BenchDesk {

// Stores rows in the database file through a connection of its own, in one transaction.
inline bool Store(const QString& file, const std::function<bool(QSqlDatabase&)>& fill) {
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-fill"));
        db.setDatabaseName(file);
        if (db.open() && db.transaction()) ok = fill(db) && db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-fill"));
    return ok;
}

using BenchSupport::CountedBoxes;

// A program folder whose business database `fill` has stored rows in, and the main window over it.
// Made once per process; any failure ends the benchmark at once.
struct Program {
    explicit Program(const std::function<bool(QSqlDatabase&)>& fill) {
        if (!DatabaseSetup::createDatabases(dir.path()) || !Store(adminFile(), fill)) std::abort();
        ProgramFolder::setRoot(dir.path());
        Seams::setMessages(std::make_unique<CountedBoxes>());
        main = std::make_unique<frmMain>();
        main->AskBeforeExit = false;
        main->resize(1280, 900);
        main->show();
    }
    QString adminFile() const { return dir.path() + QStringLiteral("/DB/Admin.zov"); }
    QTemporaryDir dir;
    std::unique_ptr<frmMain> main;
};

template <class Window> struct Desk : Program {
    using Program::Program;
    Window* window = nullptr;
};

// A program folder, the main window, and Window opened by its navigation label.
//   fill        stores the benchmark's rows
//   registerAll registers the subsystem's windows with the main window
//   label       the navigation label that opens Window
template <class Window>
Desk<Window>* Open(const std::function<bool(QSqlDatabase&)>& fill, const std::function<void()>& registerAll,
                   QLabel* frmMain::*label) {
    auto* desk = new Desk<Window>(fill);
    registerAll();
    desk->main->navigationLabel_Click(desk->main.get()->*label);
    QCoreApplication::processEvents();
    desk->window = ChildForm::Instance<Window>();
    if (!desk->window) std::abort();
    return desk;
}

} // namespace BenchDesk
