#include "ConsoleWindows.h"
#include "admin/FrmConfig.h"
#include "core/ModCommon.h"
#include "core/ProgramFolder.h"
#include "frame/QtTranslations.h"
#include "frame/StartupChecks.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // What the desktop calls a window that has no title of its own.
    QApplication::setApplicationName(ModCommon::AppTitle());
    QtTranslations::Load(app);

    // Held for the whole run: a second start on the same program folder finds it taken.
    static StartupChecks::InstanceLock lock(ProgramFolder::root());
    const StartupChecks::Outcome outcome = StartupChecks::run(lock);
    if (outcome.ended) return 0;

    // Each subsystem connects its windows to the main window's navigation labels.
    RegisterConsoleWindows();

    // The logon window, or the settings wizard first while the agency has no company name.
    ShowLogonWindow(outcome.autoUpdate);
    return QApplication::exec();
}
