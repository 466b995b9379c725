#include "billing/ContractWindows.h"

#include "billing/frmContractManage.h"
#include "core/ClsUser.h"
#include "frame/frmMain.h"

void RegisterContractWindows() {
    frmMain::registerNavigation(QStringLiteral("lblContractManagement"), [] {
        // Field staff find the label disabled; the command itself refuses them as well.
        if (!CurrentUser || CurrentUser->UserAuth() == ClsUser::FieldStaff) return;
        ChildForm::ShowForm<frmContractManage>();
    });
}
