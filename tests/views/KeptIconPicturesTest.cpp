// The icons of the last start's first frame are drawn from the pictures kept then, as
// long as their icon files are unchanged; a changed file is drawn afresh.
#include "views/ViewFixture.h"

#include "catalog/IconCache.h"
#include "catalog/IconPictureStore.h"
#include "model/LauncherModel.h"
#include "support/TempDir.h"
#include "views/KeptIconPictures.h"

#include <QIcon>
#include <QPixmap>

#include <fstream>

namespace {

class KeptIconPicturesTest : public ViewFixture {
protected:
    KeptIconPicturesTest()
    {
        for (int i = 0; i < 40; ++i)
            std::ofstream(iconFile(appPath(i))) << "icon of " << i;
    }
    ~KeptIconPicturesTest() override { KeptIconPictures::shared().stopKeeping(); }

    std::string iconFile(const std::string& app) const
    {
        return (folder / (std::to_string(std::hash<std::string> {}(app)) + ".svg")).string();
    }

    // One start: the view drawn with icons of `tint`'s colours, from the store as the last
    // start left it; the store is written afterwards, as the program does.
    QImage start(int tint)
    {
        IconPictureStore store(storePath);
        store.load();
        KeptIconPictures::shared().use(&store, [this](const std::string& app, QSize) {
            return std::optional(iconFile(app));
        });
        IconCache<QIcon>::shared().setFetch([tint](const std::string& path) {
            QPixmap square(128, 128);
            square.fill(QColor::fromRgb(tinted(path, tint)));
            return QIcon(square);
        });
        IconCache<QIcon>::shared().removeImages();
        makeView();
        const QImage image = render();
        KeptIconPictures::shared().stopKeeping();
        EXPECT_TRUE(store.saveIfChanged());
        return image;
    }

    static QRgb tinted(const std::string& path, int tint)
    {
        const QRgb c = colorOf(path);
        return tint == 0 ? c : qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c));
    }

    QRgb drawnAt(const QImage& image, long long slot) { return pixel(image, iconCenter(slot)); }
    const std::string& app(long long slot) { return *model().items()[static_cast<std::size_t>(slot)].appPath(); }

    TempDir folder;
    std::string storePath = (folder / "cache" / "icon-pictures").string();
};

TEST_F(KeptIconPicturesTest, TheNextStartDrawsTheKeptPicturesUntilAnIconFileChanges)
{
    installApps(40);
    makeModel();

    const QImage first = start(0);
    for (long long slot = 0; slot < 35; ++slot)
        ASSERT_TRUE(near(drawnAt(first, slot), tinted(app(slot), 0))) << slot;

    // The icons would now be drawn in other colours; their files did not change, so the
    // pictures of the last start are what is drawn.
    const QImage second = start(1);
    for (long long slot = 0; slot < 35; ++slot)
        EXPECT_TRUE(near(drawnAt(second, slot), tinted(app(slot), 0))) << slot;

    // One icon file is rewritten: that icon is drawn anew, the others still as kept.
    std::ofstream(iconFile(app(3)), std::ios::app) << " and more";
    const QImage third = start(1);
    EXPECT_TRUE(near(drawnAt(third, 3), tinted(app(3), 1)));
    EXPECT_TRUE(near(drawnAt(third, 4), tinted(app(4), 0)));
}

} // namespace
