#include "Skips.h"
#include "core/PasswordHash.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    PasswordHash::useTestCost();
    ::testing::InitGoogleTest(&argc, argv);
    Skips::InstallRule();
    return RUN_ALL_TESTS();
}
