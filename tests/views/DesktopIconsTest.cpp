// Application icons from desktop entries, the icon theme and bundles, fitted once per size.
#include "views/ViewFixture.h"

#include "platform/qt/DesktopIcons.h"
#include "support/TempDir.h"
#include "views/AppIconImage.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Writes desktop entries, pictures and a bundle into a temporary folder, passes their paths to a
// Fetcher, and judges the icons that come back by a middle pixel, a size or a cache key. The
// Fetcher is a fixture member, so each test starts with a new one and sees only its own lookups.
class DesktopIcons : public ::testing::Test {
protected:
    DesktopIcons()
    {
        // Pixmaps and icon themes need Qt's application object, so it must exist before the theme
        // is set up.
        ensureApplication();
        desktop_icons::setUpTheme();
    }

    // An empty `icon` leaves the Icon line out altogether. Reusing a name overwrites the earlier
    // entry.
    std::string entry(const std::string& name, const std::string& icon)
    {
        const auto path = home / (name + ".desktop");
        std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=true\n"
                            << (icon.empty() ? "" : "Icon=" + icon + "\n");
        return path.string();
    }

    // The image format follows from the extension in `name`, so "red.png" is written as PNG.
    std::string picture(const std::string& name, QColor color, int size = 64)
    {
        const auto path = home / name;
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(color);
        image.save(QString::fromStdString(path.string()));
        return path.string();
    }

    // Fitting to 32 first puts the middle of a square picture at (16, 16), whatever its original
    // size.
    static QRgb middle(const QIcon& icon)
    {
        const QImage image = AppIconImage::fit(icon, 32).toImage();
        return image.pixel(16, 16);
    }

    TempDir home;
    desktop_icons::Fetcher fetch;
};

TEST_F(DesktopIcons, ReadsTheIconAnEntryNames)
{
    const std::string red = picture("red.png", Qt::red);
    EXPECT_EQ(desktop_icons::iconNameOfEntry(entry("Red", red)), red);
    EXPECT_EQ(middle(fetch(entry("Red", red))), QColor(Qt::red).rgb());

    const QIcon themed = fetch(entry("Computer", "computer"));
    ASSERT_FALSE(themed.isNull());
    EXPECT_GE(AppIconImage::fit(themed, 256).width(), 256) << "the theme's large picture, not an enlarged small one";
}

TEST_F(DesktopIcons, FallsBackToTheGenericApplicationIcon)
{
    // Three ways to have no icon: a name the theme lacks, an entry without an Icon line, and an
    // entry file that does not exist.
    const QIcon missing = fetch(entry("Missing", "no-such-icon-anywhere"));
    const QIcon none = fetch(entry("None", ""));
    const QIcon gone = fetch((home / "gone.desktop").string());
    ASSERT_FALSE(missing.isNull());
    // Equal cache keys mean the very same icon is shared, not just one that looks alike.
    EXPECT_EQ(missing.cacheKey(), none.cacheKey());
    EXPECT_EQ(missing.cacheKey(), gone.cacheKey());
    // A name the theme does not have is looked for once: the same icon object comes back.
    EXPECT_EQ(fetch(entry("Missing2", "no-such-icon-anywhere")).cacheKey(), missing.cacheKey());
}

TEST_F(DesktopIcons, FindsABundlesIcnsFile)
{
    // The test writes its own ICNS file, which needs Qt's plugin for that format.
    if (!QImageWriter::supportedImageFormats().contains("icns"))
        GTEST_SKIP() << "no ICNS image plugin";
    const auto bundle = home / "Tool.app";
    std::filesystem::create_directories(bundle / "Contents/Resources");
    std::ofstream(bundle / "Contents/Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>com.example.tool</string>"
           "<key>CFBundleIconFile</key><string>ToolIcon</string></dict></plist>\n";
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString((bundle / "Contents/Resources/ToolIcon.icns").string()), "icns"));
    // The property list gives "ToolIcon" without an extension; the lookup has to arrive at
    // ToolIcon.icns in Contents/Resources.
    EXPECT_EQ(desktop_icons::iconFileOfBundle(bundle.string()), (bundle / "Contents/Resources/ToolIcon.icns").string());
    EXPECT_EQ(middle(fetch(bundle.string())), QColor(Qt::blue).rgb());
}

TEST_F(DesktopIcons, FitsAnIconIntoItsSquareOnce)
{
    QIcon small(QPixmap::fromImage([] {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(Qt::green);
        return image;
    }()));
    EXPECT_EQ(AppIconImage::fit(small, 120).size(), QSize(120, 120)) << "enlarged when nothing larger exists";

    QImage wide(200, 100, QImage::Format_ARGB32);
    wide.fill(Qt::yellow);
    // The longer side decides the scale: 200 becomes 120, a factor of 0.6, so the height goes from
    // 100 to 60 and the proportions are kept.
    EXPECT_EQ(AppIconImage::fit(QIcon(QPixmap::fromImage(wide)), 120).size(), QSize(120, 60));
}

} // namespace
