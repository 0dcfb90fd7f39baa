/*
 * Turns a background theme into its text form and back, with the reverse lookup comparing against
 * the forward mapping so that the two directions agree.
 */
#include "catalog/BackgroundTheme.h"

std::string_view rawValue(BackgroundTheme theme)
{
    switch (theme) {
    case BackgroundTheme::blue:
        return "blue";
    case BackgroundTheme::purple:
        return "purple";
    case BackgroundTheme::green:
        return "green";
    }
    return "blue";
}

std::optional<BackgroundTheme> backgroundThemeFrom(std::string_view raw)
{
    for (const auto theme : allBackgroundThemes) {
        if (rawValue(theme) == raw)
            return theme;
    }
    return std::nullopt;
}
