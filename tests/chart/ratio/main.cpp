#include <cstdlib>

#include <QApplication>

#include <gtest/gtest.h>

// The chart on a screen at 200 % scaling: every widget here has a device pixel ratio of 2.
int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_SCALE_FACTOR", "2", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
