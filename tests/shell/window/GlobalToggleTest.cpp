/*
 * Holds GlobalToggle to fixed inputs: decide() is compared by its toString() text, and
 * keysOfAccelerator() must turn accelerator text into the matching QKeySequence.
 */
#include "shell/window/GlobalToggle.h"

#include <gtest/gtest.h>

namespace {

using Facts = GlobalToggle::Facts;

const QKeySequence ctrlAltSpace(Qt::CTRL | Qt::ALT | Qt::Key_Space);

TEST(GlobalToggle, TheMenusShowOnlyAKeyThatWorks)
{
    struct Case {
        const char* name;
        Facts facts;
        std::string expected;
    };
    // The first row fills every field, so it also shows that a held X11 key wins over the others.
    // An empty QString still counts as a portal binding; only nullopt means that there is none.
    const std::vector<Case> cases {
        {"the X11 grab is held", {ctrlAltSpace, QStringLiteral("Meta+T"), ctrlAltSpace, true}, "x11Key Ctrl+Alt+Space"},
        {"the portal has it bound", {std::nullopt, QStringLiteral("Meta+T"), std::nullopt, true}, "portalTrigger Meta+T"},
        {"bound without a description", {std::nullopt, QString(), std::nullopt, false}, "portalTrigger "},
        {"GNOME runs the toggle", {std::nullopt, std::nullopt, ctrlAltSpace, true}, "desktopBinding Ctrl+Alt+Space"},
        {"no key, GNOME's settings at hand", {std::nullopt, std::nullopt, std::nullopt, true},
         "none, can add to desktop"},
        // X11 where another program holds the keys, or Wayland without the portal.
        {"no key at all", {}, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlobalToggle::decide(c.facts).toString(), c.expected) << c.name;
}

TEST(GlobalToggle, GnomeAcceleratorsBecomeQtKeys)
{
    EXPECT_EQ(GlobalToggle::keysOfAccelerator("<Control><Alt>space"), ctrlAltSpace);
    EXPECT_EQ(GlobalToggle::keysOfAccelerator("<Primary><Alt>Space"), ctrlAltSpace);
    EXPECT_EQ(GlobalToggle::keysOfAccelerator("<Super>t"), QKeySequence(Qt::META | Qt::Key_T));
    // Text that names no key gives an empty sequence, even when it does name a modifier.
    EXPECT_TRUE(GlobalToggle::keysOfAccelerator("").isEmpty());
    EXPECT_TRUE(GlobalToggle::keysOfAccelerator("<Control>").isEmpty());
}

} // namespace
