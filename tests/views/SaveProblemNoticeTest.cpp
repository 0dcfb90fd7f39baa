// The notice that changes cannot be saved: shown at the first failure of a run, in the
// launcher's chrome and out of the way of the search field, and gone once a save succeeds.
#include "views/ViewFixture.h"

#include "localization/L.h"
#include "model/LauncherModel.h"
#include "views/SaveProblemNotice.h"

#include <QEvent>
#include <QImage>
#include <QLineEdit>

namespace {

// Counts the times a widget is shown.
class ShowCounter final : public QObject {
public:
    explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int shows = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return false;
    }
};

class SaveProblemNoticeTest : public ViewFixture { };

TEST_F(SaveProblemNoticeTest, AppearsOnceForARunOfFailuresAndGoesWhenASaveSucceeds)
{
    installApps(40);
    makeModel();
    makeView();
    SaveProblemNotice* notice = view().saveProblemNotice();
    ASSERT_NE(notice, nullptr);
    const ShowCounter counter(notice);
    EXPECT_FALSE(notice->isVisible());

    failingWrites = ENOSPC;
    model().sortByName();
    model().newEmptyFolder();
    sync();
    finishAnimations();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(counter.shows, 1);
    EXPECT_EQ(notice->text().toStdString(), L::saveProblemNotice(SaveFailure::noSpace));

    // Centred in the lower part of the window, clear of the search field.
    const QRect placed = notice->geometry();
    const QRect searchField(view().searchField()->mapTo(&view(), QPoint(0, 0)), view().searchField()->size());
    EXPECT_FALSE(placed.intersects(searchField));
    EXPECT_NEAR(placed.center().x(), view().width() / 2, 1);
    EXPECT_GT(placed.top(), view().height() / 2);
    EXPECT_LE(placed.bottom(), view().height());
    // Below the tiles of a full page, so that no name is hidden under it.
    model().goToPage(0);
    sync();
    finishAnimations();
    for (const auto& entry : model().visibleEntries(model().displayedItems())) {
        const Rect tile = model().metrics().tileRect(entry.center);
        EXPECT_LT(tile.maxY(), placed.top()) << entry.id();
    }

    // Light text on a dark capsule; the picture is kept for a person to look at.
    const QImage image = render();
    image.save(QString::fromStdString(artifactPath("save-problem-notice.png")));
    int brightest = 0;
    for (int x = placed.left(); x <= placed.right(); ++x)
        brightest = std::max(brightest, qGray(image.pixel(x, placed.center().y())));
    EXPECT_GT(brightest, 180);

    failingWrites.reset();
    model().sortByName();
    sync();
    finishAnimations();
    EXPECT_FALSE(notice->isVisible());

    failingWrites = EROFS;
    model().sortByName();
    model().resetLayout();
    sync();
    finishAnimations();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(counter.shows, 2);
    EXPECT_EQ(notice->text().toStdString(), L::saveProblemNotice(SaveFailure::readOnly));
}

TEST_F(SaveProblemNoticeTest, IsWrittenInTheLanguageChosen)
{
    installApps(3);
    makeModel();
    makeView();
    failingWrites = EIO;
    model().sortByName();
    model().setLanguage(AppLanguage::de);
    sync();
    EXPECT_EQ(view().saveProblemNotice()->text().toStdString(), L::saveProblemNotice(SaveFailure::ioError));
    EXPECT_NE(L::saveProblemNotice(SaveFailure::ioError).find("Ein-/Ausgabefehler"), std::string::npos);
}

} // namespace
