// Pages, displayed items and visible entries; turning pages; what a search does to them.
#include "model/LauncherModel.h"

#include "model/ModelCurves.h"
#include "platform/Clock.h"

#include <algorithm>

// The picks are positions in the items of the very index they were found in, so the two are handed
// on together. Without a query current() gives null and the layout itself is displayed.
DisplayedItems LauncherModel::displayedItems() const
{
    if (const auto* search = m_search.current(m_layout.apps, m_layout.appsGeneration))
        return {search->index->items(), search->picks};
    return m_layout.items;
}

long long LauncherModel::pageCount(std::size_t itemCount) const
{
    const long long perPage = metrics().perPage();
    const long long count = static_cast<long long>(itemCount);
    // Rounds up: 41 items at 20 to a page give (41 + 19) / 20 = 3 pages. No items still give one
    // page, so count - 1 is a valid page everywhere.
    return std::max((count + perPage - 1) / perPage, 1LL);
}

long long LauncherModel::pageCount(const DisplayedItems& items) const
{
    return pageCount(items.size());
}

// Needed whenever the displayed items may have become fewer. The setters run only for a page out
// of range, so a valid page causes no change.
void LauncherModel::clampPage()
{
    const Operation operation(m_delivery, "clampPage");
    const long long count = pageCount(displayedItems());
    if (page() >= count)
        setPage(count - 1);
    if (page() < 0)
        setPage(0);
}

// Gives the tiles of the page in view and of its neighbours on either side, so that a neighbour is
// already there when scrolling brings it in. Before the window has a width there is nothing to
// place.
std::vector<VisibleEntry> LauncherModel::visibleEntries(const DisplayedItems& items) const
{
    std::vector<VisibleEntry> entries;
    if (m_size.width <= 0)
        return entries;
    const long long current = page();
    const long long count = pageCount(items);
    const long long first = std::max(current - 1, 0LL);
    const long long last = std::min(current + 1, count - 1);
    // Happens when the page lies beyond the items: on page 5 of 2, first is 4 and last is 1.
    if (last < first)
        return entries;
    const GridMetrics grid = metrics();
    const long long perPage = grid.perPage();
    const long long total = static_cast<long long>(items.size());
    for (long long p = first; p <= last; ++p) {
        for (long long slot = 0; slot < perPage; ++slot) {
            const long long i = p * perPage + slot;
            // The last page may be only partly filled.
            if (i >= total)
                break;
            const Point cell = grid.cellCenter(slot);
            // Pages lie one window width apart. In a window 1000 wide, with a scroll offset of
            // -200, the next page's tiles are shifted by 1000 - 200 = 800.
            const double x = cell.x + m_size.width * static_cast<double>(p - current) + scrollOffset();
            entries.push_back({items[static_cast<std::size_t>(i)], {x, cell.y}, i});
        }
    }
    return entries;
}

// --- paging --------------------------------------------------------------------------

void LauncherModel::goToPage(long long target)
{
    const Operation operation(m_delivery, "goToPage");
    const long long shown = Pager::clamped(target, pageCount(displayedItems()));
    // Page and offset change under one curve, so the tiles glide from where the scroll left them.
    // Going to the page already shown thus slides it back into place.
    withAnimation(model_curves::pageSettle, [&] {
        setPage(shown);
        setScrollOffset(0);
    });
}

void LauncherModel::goToFolderPage(long long target)
{
    const Operation operation(m_delivery, "goToFolderPage");
    const auto open = folder(m_openFolderID);
    if (!open)
        return;
    const FolderMetrics fm(static_cast<long long>(open->apps.size()), metrics());
    // The page is fitted to the folder as it is now, whose applications may have changed.
    const long long shown = fm.shownPage(target);
    withAnimation(model_curves::pageSettle, [&] {
        setFolderPage(shown);
        setFolderScrollOffset(0);
    });
}

void LauncherModel::handleScroll(const ScrollEvent& event)
{
    const Operation operation(m_delivery, "handleScroll");
    // A drag holds the pages still against scroll events.
    if (m_drag || m_size.width <= 0)
        return;
    const MonotonicTime now = m_env.clock.monotonicNow();
    if (!m_openFolderID) {
        const long long count = pageCount(displayedItems());
        // Pager decides what the event means and applyScrollStep() carries it out. The grid and an
        // open folder share one tracking state.
        applyScrollStep(Pager::handleScroll(event, page(), count, now, m_scrollTracking), false);
        return;
    }
    const auto open = folder(m_openFolderID);
    if (!open)
        return;
    const FolderMetrics fm(static_cast<long long>(open->apps.size()), metrics());
    // A folder of one page does not move at all.
    if (fm.pageCount <= 1)
        return;
    const long long shown = fm.shownPage(folderPage());
    applyScrollStep(Pager::handleScroll(event, shown, fm.pageCount, now, m_scrollTracking), true);
}

// A follow step sets the offset directly, without a curve, so the tiles keep up with the fingers.
// A settle step goes through the page functions, which animate and bring the offset back to 0.
void LauncherModel::applyScrollStep(const Pager::Step& step, bool inFolder)
{
    switch (step.kind) {
    case Pager::Step::Kind::none:
        return;
    case Pager::Step::Kind::follow:
        if (inFolder)
            setFolderScrollOffset(step.offset);
        else
            setScrollOffset(step.offset);
        return;
    case Pager::Step::Kind::settle:
        if (inFolder)
            goToFolderPage(step.page);
        else
            goToPage(step.page);
        return;
    }
}

// --- search --------------------------------------------------------------------------

std::vector<AppInfo> LauncherModel::searchResults() const
{
    return m_search.resultApps(m_layout.apps, m_layout.appsGeneration);
}

// Called after the text has changed: wasSearching tells the state before, isSearching() the state
// now. If neither is a search, nothing happens.
void LauncherModel::searchChanged(bool wasSearching)
{
    const bool nowSearching = isSearching();
    if (!wasSearching && nowSearching) {
        // Kept only when a search begins. Later keystrokes must not overwrite it with a page of
        // the results.
        m_search.browsePage = page();
        setOpenFolderID(std::nullopt);
        setPage(0);
        setScrollOffset(0);
    } else if (wasSearching && nowSearching) {
        // Another query has other results, so they are shown from their first page.
        setPage(0);
        setScrollOffset(0);
    } else if (wasSearching && !nowSearching) {
        // The page left behind may no longer exist if the layout shrank during the search, hence
        // the clamp after it.
        setPage(m_search.browsePage);
        clampPage();
    }
}

void LauncherModel::launchFirstResult()
{
    const Operation operation(m_delivery, "launchFirstResult");
    // A search without results, or no search at all, requests nothing.
    if (const auto path = m_search.firstResultPath(m_layout.apps, m_layout.appsGeneration))
        m_delivery.request(ModelIntent::open(*path));
}
