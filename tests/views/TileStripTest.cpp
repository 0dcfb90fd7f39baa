// The tiles of the main grid's laid-out pages as pages turn: a page that slid out of the
// window of laid-out pages goes once the slide is over, and nothing keeps frames coming.
#include "views/ViewFixture.h"

#include "views/TileStrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr double pageWidth = 1000;
constexpr int perPage = 3;
constexpr int pageCount = 6;

std::string pathOf(int index)
{
    return "/apps/app" + std::to_string(index) + ".desktop";
}

// The targets of pages first .. first + 2, as the model lays them out around `page`.
std::vector<TileStrip::Target> window(int page)
{
    std::vector<TileStrip::Target> targets;
    for (int p = std::max(page - 1, 0); p <= std::min(page + 1, pageCount - 1); ++p) {
        for (int slot = 0; slot < perPage; ++slot) {
            const LaunchItem item = LaunchItem::app(pathOf(p * perPage + slot));
            TileStrip::Target target;
            target.key = item.id();
            target.item = item;
            target.name = "App";
            target.place = {pageWidth * p + 100.0 * slot, 300};
            targets.push_back(std::move(target));
        }
    }
    return targets;
}

std::vector<std::uint64_t> everythingDisplayed()
{
    std::vector<std::uint64_t> hashes;
    for (int i = 0; i < perPage * pageCount; ++i)
        hashes.push_back(LaunchItem::app(pathOf(i)).idHash());
    std::sort(hashes.begin(), hashes.end());
    return hashes;
}

TEST(TileStrip, PagesThatSlidOutOfTheWindowGoOnceTheSlideIsOver)
{
    ensureApplication(); // tiles hold pictures
    TileStrip strip;
    const auto displayed = everythingDisplayed();
    strip.update(window(0), 0, displayed, std::nullopt, 0);
    const auto slide = AnimationCurve::easeInOut(0.4);
    double now = 0;
    for (int page = 1; page < pageCount; ++page) {
        strip.update(window(page), -pageWidth * page, displayed, slide, now);
        EXPECT_TRUE(strip.isAnimating(now + 0.2)) << "page " << page;
        now += 1;
        // The slide is over: nothing is left to animate, and the pages that left go.
        EXPECT_FALSE(strip.isAnimating(now)) << "page " << page;
        strip.settle(now);
        EXPECT_EQ(strip.tiles().size(), window(page).size()) << "page " << page;
    }
}

} // namespace
