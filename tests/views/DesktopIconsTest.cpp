// Application icons from desktop entries, the icon theme and bundles, fitted once per size.
#include "views/ScopedIconTheme.h"
#include "views/ViewFixture.h"

#include "platform/qt/DesktopIcons.h"
#include "support/TempDir.h"
#include "views/AppIconImage.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Checks how the path of a desktop entry or bundle becomes a QIcon, and how that icon becomes a
// picture of a wanted size. Tests write their inputs into the temporary folder through entry() and
// picture(), hand the path to fetch, and read pixels or sizes from what AppIconImage::fit returns.
// GoogleTest builds a new fixture for each test, so the Fetcher starts afresh every time. QIcon's
// theme settings belong to the whole process instead, so a test that changes them has to restore
// them.
class DesktopIcons : public ::testing::Test {
protected:
    DesktopIcons()
    {
        // Has to come first: Qt's pixmaps and icon themes need an application object.
        ensureApplication();
        desktop_icons::setUpTheme();
    }

    // An empty `icon` leaves the Icon line out altogether. Calling again with the same name
    // overwrites the file and returns the same path.
    std::string entry(const std::string& name, const std::string& icon)
    {
        const auto path = home / (name + ".desktop");
        std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=true\n"
                            << (icon.empty() ? "" : "Icon=" + icon + "\n");
        return path.string();
    }

    std::string picture(const std::string& name, QColor color, int size = 64)
    {
        const auto path = home / name;
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(color);
        image.save(QString::fromStdString(path.string()));
        return path.string();
    }

    // Meant for square icons: fit() keeps proportions, so a 2:1 picture would come back 32 by 16,
    // with row 16 outside it.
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
    const QIcon missing = fetch(entry("Missing", "no-such-icon-anywhere"));
    const QIcon none = fetch(entry("None", ""));
    const QIcon gone = fetch((home / "gone.desktop").string());
    ASSERT_FALSE(missing.isNull());
    // Equal cache keys mean copies of one icon object, a stricter check than equal pixels.
    EXPECT_EQ(missing.cacheKey(), none.cacheKey());
    EXPECT_EQ(missing.cacheKey(), gone.cacheKey());
    // A name the theme does not have is looked for once: the same icon object comes back.
    EXPECT_EQ(fetch(entry("Missing2", "no-such-icon-anywhere")).cacheKey(), missing.cacheKey());
}

TEST_F(DesktopIcons, FindsABundlesIcnsFile)
{
    // The test writes its own ICNS file, so it can't run where Qt lacks that optional format.
    if (!QImageWriter::supportedImageFormats().contains("icns"))
        GTEST_SKIP() << "no ICNS image plugin";
    const auto bundle = home / "Tool.app";
    std::filesystem::create_directories(bundle / "Contents/Resources");
    // The plist names the icon without an extension, so the look-up has to get from "ToolIcon" to
    // ToolIcon.icns.
    std::ofstream(bundle / "Contents/Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>com.example.tool</string>"
           "<key>CFBundleIconFile</key><string>ToolIcon</string></dict></plist>\n";
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString((bundle / "Contents/Resources/ToolIcon.icns").string()), "icns"));
    EXPECT_EQ(desktop_icons::iconFileOfBundle(bundle.string()), (bundle / "Contents/Resources/ToolIcon.icns").string());
    EXPECT_EQ(middle(fetch(bundle.string())), QColor(Qt::blue).rgb());
}

// A theme's SVG icon is drawn at the size shown, the way a single SVG file is, not drawn
// at the size of the theme's folder and shrunk: stripes one pixel wide at the tile's size
// stay crisp, where shrinking a picture of 128 pixels to 120 blurs them.
TEST_F(DesktopIcons, DrawsAThemesSvgIconAtTheSizeShown)
{
    ScopedIconTheme keptTheme;
    const auto folder = home / "icons/Striped";
    std::filesystem::create_directories(folder / "64x64/apps");
    std::filesystem::create_directories(folder / "128x128/apps");
    std::ofstream(folder / "index.theme") << "[Icon Theme]\nName=Striped\nDirectories=64x64/apps,128x128/apps\n\n"
                                             "[64x64/apps]\nSize=64\nType=Fixed\n\n[128x128/apps]\nSize=128\nType=Fixed\n";
    std::string stripes;
    // Black on even columns 0 to 118, white on the odd ones between: at 120 pixels each stripe
    // fills exactly one column.
    for (int x = 0; x < 120; x += 2)
        stripes += "<rect x=\"" + std::to_string(x) + "\" width=\"1\" height=\"120\" fill=\"#000\"/>";
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"120\" viewBox=\"0 0 120 120\">"
                            "<rect width=\"120\" height=\"120\" fill=\"#fff\"/>" + stripes + "</svg>";
    // Neither folder's size is 120, so whichever one is picked, scaling its picture would not give
    // the expected columns.
    for (const char* size : {"64x64", "128x128"})
        std::ofstream(folder / size / "apps/striped.svg") << svg;
    QIcon::setThemeSearchPaths({QString::fromStdString((home / "icons").string())});
    QIcon::setThemeName(QStringLiteral("Striped"));

    const QIcon icon = fetch(entry("Striped", "striped"));
    ASSERT_FALSE(icon.isNull()) << "the theme's SVG icon is found";
    const QImage fitted = AppIconImage::fit(icon, 120).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(fitted.size(), QSize(120, 120));

    QImage expected(120, 120, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before painting.
    expected.fill(Qt::transparent);
    QSvgRenderer renderer(QByteArray::fromStdString(svg));
    QPainter painter(&expected);
    renderer.render(&painter);
    painter.end();
    // The stripes run the full height, so one row stands for them all.
    for (int x = 0; x < 120; ++x)
        ASSERT_EQ(fitted.pixel(x, 60), expected.pixel(x, 60)) << "column " << x;
}

TEST_F(DesktopIcons, FitsAnIconIntoItsSquareOnce)
{
    // QIcon doesn't enlarge a pixmap beyond its own 48 pixels, so reaching 120 is up to fit().
    QIcon small(QPixmap::fromImage([] {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(Qt::green);
        return image;
    }()));
    EXPECT_EQ(AppIconImage::fit(small, 120).size(), QSize(120, 120)) << "enlarged when nothing larger exists";

    // The longer side sets the scale: 120 / 200 = 0.6, so the height is 100 * 0.6 = 60, without
    // padding to a square.
    QImage wide(200, 100, QImage::Format_ARGB32);
    wide.fill(Qt::yellow);
    EXPECT_EQ(AppIconImage::fit(QIcon(QPixmap::fromImage(wide)), 120).size(), QSize(120, 60));
}

} // namespace
