#include <QApplication>

#include <gtest/gtest.h>

// The shell's tests need one application object for the whole run. Without a choice of
// platform they run off screen, so that listing the tests works anywhere.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
