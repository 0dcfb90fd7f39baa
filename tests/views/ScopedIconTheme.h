#pragma once

#include <QIcon>
#include <QStringList>

// Puts back the process's icon-theme settings when it goes, for tests that point Qt at
// themes of their own while others use the machine's.
class ScopedIconTheme {
public:
    ScopedIconTheme() = default;
    ~ScopedIconTheme()
    {
        QIcon::setThemeSearchPaths(m_themePaths);
        QIcon::setFallbackSearchPaths(m_fallbackPaths);
        QIcon::setThemeName(m_themeName);
        QIcon::setFallbackThemeName(m_fallbackTheme);
    }
    ScopedIconTheme(const ScopedIconTheme&) = delete;
    ScopedIconTheme& operator=(const ScopedIconTheme&) = delete;

private:
    QStringList m_themePaths = QIcon::themeSearchPaths();
    QStringList m_fallbackPaths = QIcon::fallbackSearchPaths();
    QString m_themeName = QIcon::themeName();
    QString m_fallbackTheme = QIcon::fallbackThemeName();
};
