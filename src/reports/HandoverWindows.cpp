#include "reports/HandoverWindows.h"

#include "frame/frmMain.h"
#include "reports/frmPrintAssociateLst.h"

void RegisterHandoverWindows() {
    frmMain::registerNavigation(QStringLiteral("lblAccountTransOther"),
                                [] { ChildForm::ShowForm<frmPrintAssociateLst>(); });
}
