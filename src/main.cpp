#include "admin/FrmConfig.h"
#include "admin/UpdateWindows.h"
#include "admin/UserWindows.h"
#include "billing/ContractWindows.h"
#include "billing/FeeWindows.h"
#include "core/ProgramFolder.h"
#include "fieldwork/FieldworkWindows.h"
#include "frame/QtTranslations.h"
#include "frame/StartupChecks.h"
#include "frame/frmLogon.h"
#include "reports/HandoverWindows.h"
#include "reports/LogWindows.h"
#include "reports/WorkloadWindows.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZovManager"));
    QtTranslations::Load(app);

    // Held for the whole run: a second start on the same program folder finds it taken.
    static StartupChecks::InstanceLock lock(ProgramFolder::root());
    const StartupChecks::Outcome outcome = StartupChecks::run(lock);
    if (outcome.ended) return 0;

    // Each subsystem connects its windows to the main window's navigation labels.
    RegisterFieldworkWindows();
    RegisterContractWindows();
    RegisterUpdateWindows();
    RegisterUserWindows();
    RegisterFeeWindows();
    RegisterHandoverWindows();
    RegisterWorkloadWindows();
    RegisterLogWindows();

    // The logon window, or the settings wizard first while the agency has no company name.
    ShowLogonWindow(outcome.autoUpdate);
    return QApplication::exec();
}
