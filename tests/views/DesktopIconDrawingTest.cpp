// Icons as a desktop holds them, drawn by the real root view: SVG files named by path or
// lying in a pixmaps folder, and theme icons that appear or change while the launcher
// runs, seen after "Refresh App List". Every check reads device pixels, so the same tests
// also run on a screen of pixel ratio 2 (see tests/CMakeLists.txt).
#include "views/ScopedIconTheme.h"
#include "views/ViewFixture.h"

#include "catalog/IconCache.h"
#include "localization/L.h"
#include "platform/qt/DesktopIcons.h"
#include "shell/menus/DialogPresenter.h"
#include "shell/menus/SettingsMenu.h"
#include "support/ScopedEnvironment.h"
#include "views/AppIconImage.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// What an application without an icon shows here, where the theme has no generic application
// icon either: the painted generic tile, light in its middle.
const QRgb genericMiddle = qRgb(235, 238, 244);

class NoDialogs final : public DialogPresenter {
public:
    void activate() override { }
    bool confirm(const Confirmation&) override { return false; }
    void alert(AlertStyle, const std::string&, const std::string&) override { }
    std::optional<std::size_t> chooseFromList(const ListChoice&) override { return std::nullopt; }
    std::optional<std::string> chooseExportFile(const std::string&) override { return std::nullopt; }
    std::optional<std::string> chooseImportFile() override { return std::nullopt; }
    void beep() override { }
    void openInBrowser(const std::string&) override { }
};

// A data folder of our own as the only XDG data folder: the hicolor theme with one folder
// of 48-pixel application icons, and a pixmaps folder. The process's icon-theme settings
// are put back afterwards, for the tests that use the machine's theme.
class DesktopIconDrawing : public ViewFixture {
protected:
    DesktopIconDrawing()
    {
        const fs::path data = home / "data";
        themeIcons = data / "icons/hicolor/48x48/apps";
        pixmaps = data / "pixmaps";
        fs::create_directories(themeIcons);
        fs::create_directories(pixmaps);
        std::ofstream(data / "icons/hicolor/index.theme")
            << "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n";
        m_environment.set("XDG_DATA_DIRS", data.string());
        m_environment.set("XDG_DATA_HOME", (home / "user-data").string());
        m_environment.set("HOME", home.path().string());
        QIcon::setThemeSearchPaths({});
        QIcon::setFallbackSearchPaths({});
        QIcon::setThemeName(QString());
        desktop_icons::installShared();
        if (const char* expected = std::getenv("TILEWARDEN_TEST_DPR"))
            m_expectedRatio = std::atof(expected);
    }

    // An application whose entry names `icon`.
    void addApp(const std::string& name, const std::string& icon)
    {
        const fs::path entry = home / (name + ".desktop");
        std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=true\nIcon=" << icon
                             << "\n";
        installed.push_back({entry.string(), name, std::nullopt});
    }

    static void writePng(const fs::path& file, QColor color)
    {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
    }

    // A square SVG in `left` with its right part, from 17/48 of the width, in `right`:
    // an edge that falls between device pixels at most sizes.
    static void writeSvg(const fs::path& file, QColor left, QColor right)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">)"
                            << R"(<rect width="48" height="48" fill=")" << left.name().toStdString() << R"("/>)"
                            << R"(<rect x="17" width="31" height="48" fill=")" << right.name().toStdString()
                            << R"("/></svg>)";
    }
    static void writeSvg(const fs::path& file, QColor color) { writeSvg(file, color, color); }

    void show()
    {
        makeModel();
        makeView();
        ratio = view().devicePixelRatioF();
        if (m_expectedRatio > 0) {
            ASSERT_EQ(ratio, m_expectedRatio) << "the screen's pixel ratio is not the one this run is for";
        }
    }

    // The real "Refresh App List" item of the settings menu, and the scan it starts.
    void chooseRefresh()
    {
        NoDialogs dialogs;
        SettingsMenu settings(model(), dialogs);
        QMenu menu;
        settings.addSettingsItems(&menu);
        QAction* refresh = nullptr;
        for (QAction* action : menu.actions())
            refresh = action->text() == QString::fromStdString(L::rescan()) ? action : refresh;
        ASSERT_NE(refresh, nullptr);
        refresh->trigger();
        while (runner.pendingCount() > 0)
            runner.finishNext();
    }

    // The device pixel at a point of the view, given in points.
    QRgb at(const QImage& image, QPointF point) const { return pixel(image, point * ratio); }
    QRgb middleOf(const QImage& image, int slot) { return at(image, iconCenter(slot)); }

    fs::path themeIcons;
    fs::path pixmaps;
    qreal ratio = 1;

private:
    ScopedEnvironment m_environment;
    ScopedIconTheme m_keptTheme;
    double m_expectedRatio = 0;
};

::testing::AssertionResult looksLike(QRgb seen, QColor expected)
{
    if (near(seen, expected.rgb(), 3))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "seen " << QColor(seen).name().toStdString() << ", expected "
                                         << expected.name().toStdString()
                                         << (near(seen, genericMiddle, 3) ? " (the generic icon)" : "");
}

TEST_F(DesktopIconDrawing, DrawsSvgIconsNamedByPathOrFoundInAPixmapsFolder)
{
    const fs::path elsewhere = home / "opt/tool/share/tool.svg";
    writeSvg(elsewhere, Qt::red);
    writeSvg(pixmaps / "loose.svg", Qt::blue);
    writePng(pixmaps / "plain.png", Qt::green);
    addApp("Absolute", elsewhere.string());
    addApp("Loose", "loose");
    addApp("LooseWithExtension", "loose.svg");
    addApp("Plain", "plain");
    show();

    const QImage image = render();
    EXPECT_TRUE(looksLike(middleOf(image, 0), Qt::red)) << "an absolute SVG path";
    EXPECT_TRUE(looksLike(middleOf(image, 1), Qt::blue)) << "an SVG in a pixmaps folder";
    EXPECT_TRUE(looksLike(middleOf(image, 2), Qt::blue)) << "an SVG named with its extension";
    EXPECT_TRUE(looksLike(middleOf(image, 3), Qt::green)) << "a PNG in a pixmaps folder";
}

TEST_F(DesktopIconDrawing, RefreshShowsThemeIconsInstalledOrChangedSinceTheyWereLookedUp)
{
    writePng(themeIcons / "changing.png", Qt::yellow);
    addApp("Changing", "changing");
    addApp("Late", "late-arrival");
    show();
    QImage image = render();
    ASSERT_TRUE(looksLike(middleOf(image, 0), Qt::yellow));
    ASSERT_TRUE(near(middleOf(image, 1), genericMiddle, 3)) << "not installed yet: the generic icon";

    // A package update: one icon is replaced, the other one appears; the desktop entries
    // themselves stay as they were.
    writePng(themeIcons / "changing.png", Qt::magenta);
    writePng(themeIcons / "late-arrival.png", Qt::cyan);
    chooseRefresh();

    image = render();
    EXPECT_TRUE(looksLike(middleOf(image, 0), Qt::magenta)) << "the replaced theme icon";
    EXPECT_TRUE(looksLike(middleOf(image, 1), Qt::cyan)) << "the icon installed after a miss";
}

TEST_F(DesktopIconDrawing, TheFileAnIconNamesIsTheFileItDraws)
{
    // Two sizes in the theme, the icon only in the smaller one at first.
    const fs::path theme = themeIcons.parent_path().parent_path();
    std::ofstream(theme / "index.theme") << "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps,128x128/apps\n\n"
                                            "[48x48/apps]\nSize=48\nType=Fixed\n\n"
                                            "[128x128/apps]\nSize=128\nType=Fixed\n";
    writePng(themeIcons / "growing.png", Qt::yellow);
    addApp("Growing", "growing");
    const std::string app = installed.back().path;
    desktop_icons::Fetcher fetch;
    const QIcon icon = fetch(app);

    // A larger picture is installed after the look-up. Until the next refresh the icon
    // draws what was looked up, and the kept pictures are checked against that file.
    fs::create_directories(theme / "128x128/apps");
    writePng(theme / "128x128/apps/growing.png", Qt::cyan);
    EXPECT_EQ(fetch.fileDrawnAt(app, QSize(128, 128)), (themeIcons / "growing.png").string());
    EXPECT_TRUE(looksLike(icon.pixmap(QSize(128, 128), 1.0).toImage().pixel(20, 20), Qt::yellow));
}

// How many device pixels of a row lie between the two colours of an edge: 0 or 1 for an
// edge drawn at the pixels' own resolution, more for one enlarged from fewer pixels.
int blendedPixels(const QImage& image, int y, int fromX, int toX)
{
    int blended = 0;
    for (int x = fromX; x <= toX; ++x) {
        const int red = qRed(image.pixel(x, y));
        blended += red > 12 && red < 243 ? 1 : 0;
    }
    return blended;
}

TEST_F(DesktopIconDrawing, SvgEdgesStaySharpAtTheScreensPixelRatio)
{
    const fs::path file = home / "edge.svg";
    writeSvg(file, Qt::red, Qt::blue);
    addApp("Edge", file.string());
    show();

    const QImage image = render();
    const double half = model().metrics().iconSize() / 2;
    const QPointF center = iconCenter(0);
    ASSERT_TRUE(looksLike(at(image, center + QPointF(-half + 3, 0)), Qt::red));
    ASSERT_TRUE(looksLike(at(image, center + QPointF(half - 3, 0)), Qt::blue));

    // The same picture made at one pixel per point, as a lower-density screen gets it.
    const QImage single = AppIconImage {installed[0].path, model().metrics().iconSize()}.render(1).toImage();
    const int atSingle = blendedPixels(single, single.height() / 2, 1, single.width() - 2);

    const int y = static_cast<int>(std::floor(center.y() * ratio));
    const int seen = blendedPixels(image, y, static_cast<int>(std::ceil((center.x() - half + 1) * ratio)),
                                   static_cast<int>(std::floor((center.x() + half - 1) * ratio)));
    EXPECT_LE(seen, std::max(1, atSingle)) << "the edge spreads over " << seen << " device pixels at ratio "
                                           << ratio << ", " << atSingle << " at ratio 1";
}

} // namespace
