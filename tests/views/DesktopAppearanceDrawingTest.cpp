// The desktop's icon theme and font as the launcher draws them, and followed while it
// runs: two fixture themes hold an icon of the same name, one red and one blue, and the
// desktop's settings files name one and then the other.
#include "views/ScopedIconTheme.h"
#include "views/ViewFixture.h"

#include "platform/linux/DesktopAppearanceWatcher.h"
#include "platform/qt/DesktopIcons.h"
#include "shell/startup/DesktopAppearanceFollowing.h"
#include "support/ScopedEnvironment.h"
#include "views/Painting.h"
#include "views/TileNameFont.h"

#include <QIcon>
#include <QImage>
#include <QTest>

#include <gio/gio.h>
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Checks that a rendered tile shows the icon theme and font named in settings files written to a
// temporary config folder. The constructor points the XDG folders and HOME into the fixture's home
// and clears Qt's own icon settings, so the machine's themes stay out of the picture. A test
// writes its settings first, then calls follow() to start the watcher, then showOneApp() to build
// the model and view. For a later change it rewrites a file, waits until the new value has
// arrived, and calls sync() before rendering again.
class DesktopAppearanceDrawing : public ViewFixture {
protected:
    DesktopAppearanceDrawing()
    {
        const fs::path data = home / "data";
        writeTheme(data / "icons/Crimson", Qt::red);
        writeTheme(data / "icons/Azure", Qt::blue);
        m_environment.set("XDG_DATA_DIRS", data.string());
        m_environment.set("XDG_DATA_HOME", (home / "user-data").string());
        m_environment.set("XDG_CONFIG_HOME", config.string());
        m_environment.set("XDG_CONFIG_DIRS", (home / "system-config").string());
        m_environment.set("HOME", home.path().string());
        fs::create_directories(config);
        // Qt keeps these settings for the whole process, so whatever was set before is cleared
        // ahead of installShared().
        QIcon::setThemeSearchPaths({});
        QIcon::setFallbackSearchPaths({});
        QIcon::setThemeName(QString());
        desktop_icons::installShared();
        // A backend that holds GSettings values in memory keeps the user's stored settings out of
        // the tests. The fixture owns this reference and gives it up in the destructor.
        m_gnomeBackend = g_memory_settings_backend_new();
    }

    ~DesktopAppearanceDrawing() override
    {
        // The watcher was handed the backend as a raw pointer, so it goes first. Left to member
        // destruction, it would outlive the unref below.
        m_watcher.reset();
        g_object_unref(m_gnomeBackend);
        // The tile font is shared by the process, so a family set here would otherwise carry over
        // into later tests.
        TileNameFont::shared().setFamily({});
    }

    static void writeTheme(const fs::path& folder, QColor color)
    {
        fs::create_directories(folder / "48x48/apps");
        // The temporary stream closes at the end of the statement, so the index is complete on
        // disk before anything looks the theme up.
        std::ofstream(folder / "index.theme")
            << "[Icon Theme]\nName=" << folder.filename().string()
            << "\nInherits=hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n";
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(color);
        image.save(QString::fromStdString((folder / "48x48/apps/fixture-app.png").string()), "PNG");
    }

    // Written the way settings programs write: a new file renamed over the old one.
    static void replaceFile(const fs::path& file, const std::string& text)
    {
        fs::create_directories(file.parent_path());
        // The new file lies in the same folder as the old one, so the rename stays on one file
        // system and a reader sees either the old text or the new.
        const fs::path next = file.string() + ".new";
        std::ofstream(next) << text;
        fs::rename(next, file);
    }

    // The desktop's name is set before the watcher is constructed. Call this after the first
    // settings files are written, since the tests expect those values in the first drawing.
    void follow(const char* currentDesktop)
    {
        m_environment.set("XDG_CURRENT_DESKTOP", currentDesktop);
        m_watcher = std::make_unique<DesktopAppearanceWatcher>(
            DesktopAppearanceWatcher::Sources {.gnomeSchemas = nullptr, .gnomeBackend = m_gnomeBackend}, nullptr);
        followDesktopAppearance(*m_watcher);
    }

    void showOneApp()
    {
        const fs::path entry = home / "Fixture.desktop";
        std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Fixture\nExec=true\nIcon=fixture-app\n";
        installed.push_back({entry.string(), "Fixture", std::nullopt});
        makeModel();
        makeView();
    }

    // The icon's centre is in points and the picture in device pixels: at ratio 2, point (100, 80)
    // is read at pixel (200, 160).
    QRgb iconMiddle() { return pixel(render(), iconCenter(0) * view().devicePixelRatioF()); }

    // Events are processed while this polls, so change notices can be delivered. It returns false
    // if the theme has not arrived within 5 seconds.
    bool waitForTheme(const std::string& name)
    {
        return QTest::qWaitFor([&] { return m_watcher->current().iconTheme == name; }, 5000);
    }

    const fs::path config = home / "config";

private:
    ScopedEnvironment m_environment;
    // As a member it is constructed before the constructor's body changes Qt's icon settings, and
    // destroyed after the destructor's body has run.
    ScopedIconTheme m_keptTheme;
    GSettingsBackend* m_gnomeBackend = nullptr;
    std::unique_ptr<DesktopAppearanceWatcher> m_watcher;
};

TEST_F(DesktopAppearanceDrawing, DrawsTheThemeGtkNamesAndFollowsItsChange)
{
    replaceFile(config / "gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Crimson\n");
    follow("XFCE");
    showOneApp();
    EXPECT_TRUE(near(iconMiddle(), qRgb(255, 0, 0), 3)) << QColor(iconMiddle()).name().toStdString();

    replaceFile(config / "gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Azure\n");
    // A timeout ends the test here, so the pixel check below never judges a picture of the old
    // theme.
    ASSERT_TRUE(waitForTheme("Azure"));
    sync();
    EXPECT_TRUE(near(iconMiddle(), qRgb(0, 0, 255), 3)) << QColor(iconMiddle()).name().toStdString();
}

TEST_F(DesktopAppearanceDrawing, UnderKdeKdeglobalsWinsAndIsFollowedWhenWrittenInPlace)
{
    // GTK names the other theme, so a blue icon shows that kdeglobals was preferred.
    replaceFile(config / "gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Crimson\n");
    replaceFile(config / "kdeglobals", "[Icons]\nTheme=Azure\n");
    follow("KDE");
    showOneApp();
    EXPECT_TRUE(near(iconMiddle(), qRgb(0, 0, 255), 3)) << QColor(iconMiddle()).name().toStdString();

    // Rewritten where it is, as KConfig does for a small change.
    std::ofstream(config / "kdeglobals", std::ios::trunc) << "[Icons]\nTheme=Crimson\n";
    ASSERT_TRUE(waitForTheme("Crimson"));
    sync();
    EXPECT_TRUE(near(iconMiddle(), qRgb(255, 0, 0), 3)) << QColor(iconMiddle()).name().toStdString();
}

TEST_F(DesktopAppearanceDrawing, AThemeThatIsNotInstalledLeavesTheNextSourceToSpeak)
{
    // No folder of this name is written under the data folder, so the GTK 4 file below has to
    // supply the theme.
    replaceFile(config / "kdeglobals", "[Icons]\nTheme=NotInstalled\n");
    replaceFile(config / "gtk-4.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Azure\n");
    follow("KDE");
    showOneApp();
    EXPECT_TRUE(near(iconMiddle(), qRgb(0, 0, 255), 3)) << QColor(iconMiddle()).name().toStdString();
}

TEST_F(DesktopAppearanceDrawing, TileNamesTakeTheDesktopsFontFamilyAtTheirOwnSize)
{
    replaceFile(config / "gtk-3.0/settings.ini", "[Settings]\ngtk-font-name=DejaVu Sans Bold 15\n");
    follow("XFCE");
    showOneApp();
    // The weight and size at the end of "DejaVu Sans Bold 15" are not part of the family.
    ASSERT_EQ(TileNameFont::shared().family(), "DejaVu Sans");
    const QImage sans = render();

    replaceFile(config / "gtk-3.0/settings.ini", "[Settings]\ngtk-font-name=DejaVu Serif 9\n");
    // waitForTheme() looks only at the icon theme, so a font change is awaited on the shared tile
    // font itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return TileNameFont::shared().family() == "DejaVu Serif"; }, 5000));
    const QFont font = TileNameFont::shared().font(12);
    EXPECT_EQ(font.family(), "DejaVu Serif");
    // The desktop asks for 9 points and the tile for 12; the result must match the system font at
    // 12.
    EXPECT_EQ(font.pointSizeF(), painting::systemFont(12).pointSizeF()) << "the written size, not the desktop's";
    EXPECT_EQ(font.weight(), QFont::Medium);
    sync();
    EXPECT_NE(render(), sans) << "the tile's name is drawn again, in the new family";
}

} // namespace
