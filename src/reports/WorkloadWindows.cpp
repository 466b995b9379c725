#include "reports/WorkloadWindows.h"

#include "frame/frmMain.h"
#include "reports/frmWorkView.h"

void RegisterWorkloadWindows() {
    frmMain::registerNavigation(QStringLiteral("lblWorkAmount"), [] { ChildForm::ShowForm<frmWorkView>(); });
}
