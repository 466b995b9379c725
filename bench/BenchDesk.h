#pragma once

// What the window benchmarks share: a temporary program folder with its databases filled by the
// benchmark, the main window shown with one subsystem's windows registered, and one window opened
// by its navigation label, as a user reaches it.

#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"
#include "frame/ChildForm.h"
#include "frame/frmMain.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <memory>

namespace BenchDesk {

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

template <class Window> struct Desk {
    QTemporaryDir dir;
    std::unique_ptr<frmMain> main;
    Window* window = nullptr;
    QString adminFile() const { return dir.path() + QStringLiteral("/DB/Admin.zov"); }
};

// Made once per process; any failure ends the benchmark at once.
//   store       fills the business database file it is given
//   registerAll registers the subsystem's windows with the main window
//   label       the navigation label that opens Window
template <class Window>
Desk<Window>* Open(const std::function<bool(const QString&)>& store, const std::function<void()>& registerAll,
                   QLabel* frmMain::*label) {
    auto* desk = new Desk<Window>;
    if (!DatabaseSetup::createDatabases(desk->dir.path()) || !store(desk->adminFile())) std::abort();
    ProgramFolder::setRoot(desk->dir.path());
    Seams::setMessages(std::make_unique<CountedBoxes>());
    desk->main = std::make_unique<frmMain>();
    desk->main->AskBeforeExit = false;
    desk->main->resize(1280, 900);
    desk->main->show();
    registerAll();
    desk->main->navigationLabel_Click(desk->main.get()->*label);
    QCoreApplication::processEvents();
    desk->window = ChildForm::Instance<Window>();
    if (!desk->window) std::abort();
    return desk;
}

// The benchmark program's main: offscreen unless told otherwise.
inline int Run(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Database::CloseDatabase();
    return 0;
}

} // namespace BenchDesk
