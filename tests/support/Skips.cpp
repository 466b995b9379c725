#include "Skips.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <unistd.h>

namespace Skips {

namespace {

std::string skipReason(const ::testing::TestResult& result) {
    for (int i = 0; i < result.total_part_count(); ++i)
        if (result.GetTestPartResult(i).skipped()) return result.GetTestPartResult(i).message();
    return {};
}

// Turns a skip into a failure at the end of its test: the end events reach the listeners added
// last first, so the printer already sees a failed test (and ctest no "[  SKIPPED ]" line that
// would mark it skipped whatever the exit status).
class Rule : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (!test.result()->Skipped()) return;
        const std::string reason = skipReason(*test.result());
        const bool rootOnly = reason.rfind(AsRoot, 0) == 0;
        if (FailOnSkip() && !(rootOnly && ::geteuid() == 0)) {
            ADD_FAILURE() << "skipped (" << reason << "), and a skip fails this run (ZOV_FAIL_ON_SKIP)"
                          << (rootOnly ? "; only a run as root may skip it" : "");
            return;
        }
        std::cout << "[ skipped  ] " << test.test_suite_name() << '.' << test.name() << ": " << reason
                  << std::endl;
    }
};

} // namespace

bool FailOnSkip() {
    const char* value = std::getenv("ZOV_FAIL_ON_SKIP");
    return value && *value && std::strcmp(value, "0") != 0;
}

void InstallRule() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new Rule);
}

} // namespace Skips
