/*
 * Runs the tests under a QApplication, choosing the offscreen platform before Qt starts, unless
 * the environment already names one.
 */
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QUAVERA_BUNDLE"))
        qputenv("QUAVERA_BUNDLE", QUAVERA_TEST_BUNDLE);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
