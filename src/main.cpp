#include "core/ProgramFolder.h"
#include "fieldwork/FieldworkWindows.h"
#include "frame/StartupChecks.h"
#include "frame/frmLogon.h"
#include "reports/LogWindows.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZovManager"));

    // Held for the whole run: a second start on the same program folder finds it taken.
    static StartupChecks::InstanceLock lock(ProgramFolder::root());
    const StartupChecks::Outcome outcome = StartupChecks::run(lock);
    if (outcome.ended) return 0;

    // Each subsystem connects its windows to the main window's navigation labels.
    RegisterFieldworkWindows();
    RegisterLogWindows();

    auto* logon = new frmLogon(outcome.autoUpdate);
    logon->setAttribute(Qt::WA_DeleteOnClose);
    logon->show();
    return QApplication::exec();
}
