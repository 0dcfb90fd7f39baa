// The pictures of the pages beside the one shown, and from the first turn of a page on
// of the pages two away, are made between frames, ahead of need, but not while the
// launcher fades in: then every frame draws the whole window, and pictures made ahead
// would only hold those frames up.
#include "views/ViewFixture.h"

#include "catalog/IconCache.h"
#include "model/LauncherModel.h"

#include <QIcon>
#include <QPixmap>
#include <QSignalSpy>

#include <set>
#include <string>

namespace {

class PicturesMadeAhead : public ViewFixture {
protected:
    // Asks for icons from here on, recording which.
    void recordFetches()
    {
        IconCache<QIcon>::shared().setFetch([this](const std::string& path) {
            fetched.insert(path);
            QPixmap square(128, 128);
            square.fill(QColor::fromRgb(colorOf(path)));
            return QIcon(square);
        });
        IconCache<QIcon>::shared().removeImages();
    }

    // How many applications of `page` (35 to a page) had their icons asked for.
    int fetchedOfPage(int page) const
    {
        int count = 0;
        for (int i = page * 35; i < (page + 1) * 35; ++i)
            count += static_cast<int>(fetched.count(appPath(i)));
        return count;
    }

    std::set<std::string> fetched;
};

TEST_F(PicturesMadeAhead, WaitForTheFadeInToEnd)
{
    installApps(35 * 4);
    makeModel();
    makeView();
    model().setPresented(false);
    finishAnimations();
    // As at a start: no picture made yet, and a scan that changed the items lists the
    // pages to make ahead afresh, just before the launcher shows.
    recordFetches();
    view().reloadIcons();
    installed.push_back({"/apps/Zed.desktop", "Zed", std::nullopt});
    model().refreshApps();
    runner.finishNext();

    QSignalSpy madeAhead(&view(), &LauncherRootView::picturesMadeAhead);
    model().withAnimation(AnimationCurve::easeOut(0.4), [this] { model().setPresented(true); });
    sync();
    advanceAnimations(0.2);
    EXPECT_EQ(fetchedOfPage(0), 35) << "the page shown is drawn from the fade's first frame";
    EXPECT_EQ(fetchedOfPage(2), 0) << "made ahead during the fade-in";
    EXPECT_EQ(madeAhead.count(), 0) << "the start's pictures are not all made yet";

    finishAnimations();
    // A few milliseconds of pictures at a time, each on a turn of the event loop.
    for (int turn = 0; turn < 100 && fetchedOfPage(1) < 35; ++turn)
        sync();
    EXPECT_EQ(fetchedOfPage(1), 35) << "the fade is over: the next page is made ahead";
    EXPECT_EQ(fetchedOfPage(2), 0) << "two pages away before any page was turned";
    sync();
    EXPECT_GE(madeAhead.count(), 1) << "told once they are made, for the start's memory to be given back";

    model().goToPage(1);
    finishAnimations();
    for (int turn = 0; turn < 100 && (fetchedOfPage(2) < 35 || fetchedOfPage(3) < 35); ++turn)
        sync();
    EXPECT_EQ(fetchedOfPage(2), 35) << "the page beside the one turned to";
    EXPECT_EQ(fetchedOfPage(3), 35) << "a page was turned: the pages two away are made ahead";
}

} // namespace
