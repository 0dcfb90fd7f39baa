// The program's style leaves out only the picture a menu bar would load for nothing.
#include "shell/menus/MenuBarStyle.h"

#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

TEST(MenuBarStyle, AMenuBarGetsNoOverflowPictureAndEverythingElseComesFromTheStyle)
{
    MenuBarStyle style;
    QMenuBar menuBar;
    QWidget other;
    EXPECT_TRUE(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, &menuBar).isNull());
    EXPECT_FALSE(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, &other).isNull());
    EXPECT_FALSE(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, nullptr).isNull());
    EXPECT_FALSE(style.standardIcon(QStyle::SP_DialogOkButton, nullptr, &menuBar).isNull());
}
