#pragma once

// Connects every subsystem's windows to the main window's navigation labels and menu items: the
// console as its executable and the whole-console tests put it together, from one list. It stands
// beside main.cpp, above the business folders, which never include each other.
#include "admin/UpdateWindows.h"
#include "admin/UserWindows.h"
#include "billing/ContractWindows.h"
#include "billing/FeeWindows.h"
#include "fieldwork/FieldworkWindows.h"
#include "reports/HandoverWindows.h"
#include "reports/LogWindows.h"
#include "reports/WorkloadWindows.h"

inline void RegisterConsoleWindows() {
    RegisterFieldworkWindows();
    RegisterContractWindows();
    RegisterUpdateWindows();
    RegisterUserWindows();
    RegisterFeeWindows();
    RegisterHandoverWindows();
    RegisterWorkloadWindows();
    RegisterLogWindows();
}
