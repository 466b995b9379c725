#include "console/ConsoleWindows.h"

#include "admin/UpdateWindows.h"
#include "admin/UserWindows.h"
#include "billing/ContractWindows.h"
#include "billing/FeeWindows.h"
#include "fieldwork/FieldworkWindows.h"
#include "reports/HandoverWindows.h"
#include "reports/LogWindows.h"
#include "reports/WorkloadWindows.h"

void RegisterConsoleWindows() {
    RegisterFieldworkWindows();
    RegisterContractWindows();
    RegisterUpdateWindows();
    RegisterUserWindows();
    RegisterFeeWindows();
    RegisterHandoverWindows();
    RegisterWorkloadWindows();
    RegisterLogWindows();
}
