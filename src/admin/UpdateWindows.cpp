#include "admin/UpdateWindows.h"

#include "admin/UserRules.h"
#include "admin/frmDownload.h"
#include "admin/frmUpdateMethod.h"
#include "core/Seams.h"
#include "frame/frmMain.h"

void RegisterUpdateWindows() {
    // Both change what the installation runs: the supervisor's, whoever reaches the hidden menu.
    frmMain::registerCommand(QStringLiteral("Menu_SystemUpdate"), [] {
        if (!UserRules::IsSupervisor(CurrentUser)) return;
        // An open window is brought forward; its run is not started a second time.
        frmDownload* window = frmDownload::instance();
        if (!window) window = new frmDownload(frmMain::instance());
        window->show();
        window->raise();
        window->activateWindow();
    });
    frmMain::registerCommand(QStringLiteral("Menu_UpdateMethod"), [] {
        if (!UserRules::IsSupervisor(CurrentUser)) return;
        frmUpdateMethod dialog(frmMain::instance());
        Seams::dialogs().exec(&dialog);
    });
}
