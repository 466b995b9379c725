#include "billing/ContractWindows.h"

#include "billing/frmConInfo.h"
#include "billing/frmContractManage.h"
#include "frame/frmMain.h"

void RegisterContractWindows() {
    // Every contract filed is listed at once in the archive, whichever archive window is open.
    frmConInfo::SetUploadedHook([] {
        if (auto* archive = ChildForm::Instance<frmContractManage>()) archive->RefillAll();
    });
    frmMain::registerNavigation(QStringLiteral("lblContractManagement"), [] {
        // Field staff find the label disabled; the command itself refuses them as well.
        if (!frmContractManage::MayUse()) return;
        ChildForm::ShowForm<frmContractManage>();
    });
}
