#include "fieldwork/FieldworkWindows.h"

#include "fieldwork/frmComDetail.h"
#include "fieldwork/frmComFlow.h"
#include "fieldwork/frmSelectDetail.h"
#include "frame/frmMain.h"

void RegisterFieldworkWindows() {
    frmComDetail::RegisterWithQueryWindow();
    frmComFlow::RegisterWithQueryWindow();
    frmMain::registerNavigation(QStringLiteral("lblOutWork"), [] {
        if (frmSelectDetail* window = ChildForm::ShowForm<frmSelectDetail>()) window->ClearData();
    });
}
