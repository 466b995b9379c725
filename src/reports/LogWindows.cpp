#include "reports/LogWindows.h"

#include "frame/frmMain.h"
#include "reports/frmLookLog.h"

void RegisterLogWindows() {
    frmMain::registerNavigation(QStringLiteral("lblUseLog"), [] { ChildForm::ShowForm<frmLookLog>(); });
}
