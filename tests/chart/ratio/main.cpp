#include <cstdlib>

#include <QApplication>

#include <gtest/gtest.h>
#include "../../support/test_platform.h"

// The chart on a screen at 200 % scaling: every widget here has a device pixel ratio of 2.
int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        tessaro::test::SetEnvironment("QT_QPA_PLATFORM", "offscreen");
    tessaro::test::SetEnvironment("QT_SCALE_FACTOR", "2");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
