#include "fieldwork/FieldworkWindows.h"

#include "fieldwork/frmSelectDetail.h"
#include "frame/frmMain.h"

void RegisterFieldworkWindows() {
    frmMain::registerNavigation(QStringLiteral("lblOutWork"), [] {
        if (frmSelectDetail* window = ChildForm::ShowForm<frmSelectDetail>()) window->ClearData();
    });
}
