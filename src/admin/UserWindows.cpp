#include "admin/UserWindows.h"

#include "admin/frmUserList.h"
#include "frame/frmMain.h"

void RegisterUserWindows() {
    frmMain::registerNavigation(QStringLiteral("lblUserManagement"),
                                [] { ChildForm::ShowForm<frmUserList>(); });
}
