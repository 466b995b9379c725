#include "billing/FeeWindows.h"

#include "billing/frmGatherManage.h"
#include "frame/frmMain.h"

void RegisterFeeWindows() {
    frmMain::registerNavigation(QStringLiteral("lblRecieveMoney"),
                                [] { ChildForm::ShowForm<frmGatherManage>(); });
}
