#include <cstdlib>

#include <QApplication>

#include <gtest/gtest.h>
#include "../support/test_platform.h"

// One QApplication for every widget test; the windows never need a display.
int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        tessaro::test::SetEnvironment("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
