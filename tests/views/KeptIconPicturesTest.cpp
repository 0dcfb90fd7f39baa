// The icons of the last start's first frame are drawn from the pictures kept then, as
// long as their icon files are unchanged; a changed file is drawn afresh. Where the
// desktop entries are unchanged too, the first frame takes them before any icon is looked
// up, and the look-ups made after it mend what the theme now draws from another file.
#include "views/ViewFixture.h"

#include "catalog/IconCache.h"
#include "catalog/IconPictureStore.h"
#include "model/LauncherModel.h"
#include "support/TempDir.h"
#include "views/KeptIconPictures.h"

#include <QIcon>
#include <QPixmap>

#include <fstream>
#include <map>
#include <set>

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
        closeView();
        IconPictureStore store(storePath);
        store.load();
        KeptIconPictures::shared().use(&store, [this](const std::string& app, QSize) {
            const auto moved = themeDrawsFrom.find(app);
            return std::optional(moved != themeDrawsFrom.end() ? moved->second : iconFile(app));
        });
        lookedUp.clear();
        IconCache<QIcon>::shared().setFetch([this, tint](const std::string& path) {
            lookedUp.insert(path);
            QPixmap square(128, 128);
            square.fill(QColor::fromRgb(tinted(path, tint)));
            return QIcon(square);
        });
        IconCache<QIcon>::shared().removeImages();
        makeView();
        const QImage image = render();
        lookedUpBeforeCheck = lookedUp;
        // As the program does once its first frame is up.
        view().checkIconsFoundBeforeLookUp();
        afterCheck = render();
        KeptIconPictures::shared().stopKeeping();
        EXPECT_TRUE(store.saveIfChanged());
        return image;
    }

    // Which of the shown page's applications had their icons looked up before the check.
    std::vector<long long> shownAndLookedUp()
    {
        std::vector<long long> slots;
        for (long long slot = 0; slot < 35; ++slot) {
            if (lookedUpBeforeCheck.contains(*model().items()[static_cast<std::size_t>(slot)].appPath()))
                slots.push_back(slot);
        }
        return slots;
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
    // Where the theme now draws an application's icon from, other than iconFile().
    std::map<std::string, std::string> themeDrawsFrom;
    std::set<std::string> lookedUp;
    std::set<std::string> lookedUpBeforeCheck;
    QImage afterCheck;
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

TEST_F(KeptIconPicturesTest, AFirstFrameLooksNoIconUpAndTheLookUpsAfterItMendWhatTheThemeDrawsOtherwise)
{
    // Desktop entries that exist, so that an unchanged entry can be told from an edited one.
    for (int i = 0; i < 40; ++i) {
        const std::string path = (folder / ("app" + std::to_string(i) + ".desktop")).string();
        std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=App\nIcon=app\n";
        std::ofstream(iconFile(path)) << "icon of " << i;
        installed.push_back({path, std::string(i < 10 ? "App0" : "App") + std::to_string(i), std::nullopt});
    }
    makeModel();
    start(0);
    EXPECT_EQ(shownAndLookedUp().size(), 35u) << "the first start has nothing kept";

    // The next start's first frame looks none of the shown icons up and draws them as
    // kept; the look-ups after it find the same files and change nothing.
    const QImage second = start(1);
    EXPECT_EQ(shownAndLookedUp(), std::vector<long long> {});
    for (long long slot = 0; slot < 35; ++slot) {
        EXPECT_TRUE(near(drawnAt(second, slot), tinted(app(slot), 0))) << slot;
        EXPECT_TRUE(near(drawnAt(afterCheck, slot), tinted(app(slot), 0))) << slot;
    }

    // The theme gained a file for one icon: the first frame still shows the kept picture,
    // the look-up after it draws the icon from the new file, and that is what is kept.
    const std::string gained = (folder / "gained.svg").string();
    std::ofstream(gained) << "a theme's new icon";
    themeDrawsFrom[app(3)] = gained;
    const QImage third = start(1);
    EXPECT_TRUE(near(drawnAt(third, 3), tinted(app(3), 0)));
    EXPECT_TRUE(near(drawnAt(afterCheck, 3), tinted(app(3), 1)));
    EXPECT_TRUE(near(drawnAt(afterCheck, 4), tinted(app(4), 0)));
    const QImage fourth = start(1);
    EXPECT_EQ(shownAndLookedUp(), std::vector<long long> {});
    EXPECT_TRUE(near(drawnAt(fourth, 3), tinted(app(3), 1))) << "the mended picture was kept";

    // An edited entry may name another icon: it is looked up before the first frame.
    std::ofstream(app(5), std::ios::app) << "Comment=edited\n";
    start(1);
    EXPECT_EQ(shownAndLookedUp(), std::vector<long long> {5});
}

} // namespace
