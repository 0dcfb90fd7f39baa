#include "catalog/IconCache.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// An image that remembers which fetch produced it.
struct FakeImage {
    std::string path;
    int fetch = 0;
    friend bool operator==(const FakeImage&, const FakeImage&) = default;
};

Timestamp day(int n)
{
    return Timestamp {} + std::chrono::hours {24 * n};
}

class IconCacheTest : public ::testing::Test {
protected:
    std::map<std::string, int> fetches; // by path
    int total = 0;
    IconCache<FakeImage> cache {[this](const std::string& path) {
        ++fetches[path];
        return FakeImage {path, ++total};
    }};

    // Draws every path once and tells how many of them had to be fetched.
    int draw(const std::vector<std::string>& paths)
    {
        const int before = total;
        for (const auto& path : paths)
            EXPECT_EQ(cache.icon(path).path, path);
        return total - before;
    }
};

} // namespace

TEST_F(IconCacheTest, AskingTwiceFetchesOnce)
{
    const FakeImage first = cache.icon("/a.desktop");
    EXPECT_EQ(cache.icon("/a.desktop"), first);
    EXPECT_EQ(fetches["/a.desktop"], 1);
    EXPECT_EQ(cache.imageCount(), 1u);
}

TEST_F(IconCacheTest, CanonicallyEquivalentPathsShareOneImage)
{
    cache.icon("/usr/share/applications/caf\xC3\xA9.desktop");
    cache.icon("/usr/share/applications/cafe\xCC\x81.desktop");
    EXPECT_EQ(total, 1);
}

TEST_F(IconCacheTest, ASyncDropsExactlyTheChangedAndTheVanished)
{
    const std::vector<std::string> all {"/updated", "/same", "/gone", "/undated", "/new"};
    cache.sync({{"/updated", "U", day(1)}, {"/same", "S", day(1)}, {"/gone", "G", day(1)}, {"/undated", "N", {}}});
    EXPECT_EQ(draw(all), 5);

    cache.sync({{"/updated", "U", day(2)}, {"/same", "S", day(1)}, {"/undated", "N", {}}, {"/new", "W", day(3)}});
    // "/new" had no stamp before the sync, so its image is kept; "/gone" is fetched
    // again and keeps whatever the fetch gives for a missing path.
    EXPECT_EQ(draw(all), 2);
    EXPECT_EQ(fetches["/updated"], 2);
    EXPECT_EQ(fetches["/gone"], 2);
    EXPECT_EQ(fetches["/same"], 1);
    EXPECT_EQ(fetches["/undated"], 1);
    EXPECT_EQ(fetches["/new"], 1);

    // A date that becomes unreadable counts as a change; so does one that comes back.
    cache.sync({{"/updated", "U", {}}, {"/same", "S", day(1)}, {"/undated", "N", day(4)}, {"/new", "W", day(3)}});
    EXPECT_EQ(draw({"/updated", "/same", "/undated", "/new"}), 2);
    EXPECT_EQ(fetches["/updated"], 3);
    EXPECT_EQ(fetches["/undated"], 2);
}

TEST_F(IconCacheTest, TheRefreshCommandRefetchesEverythingButKeepsTheStamps)
{
    cache.sync({{"/a", "A", day(1)}, {"/b", "B", {}}});
    EXPECT_EQ(draw({"/a", "/b"}), 2);
    cache.removeImages();
    EXPECT_EQ(cache.imageCount(), 0u);
    EXPECT_EQ(draw({"/a", "/b"}), 2);
    // The stamps survived: an unchanged scan keeps the fresh images, a changed one does not.
    cache.sync({{"/a", "A", day(1)}, {"/b", "B", day(2)}});
    EXPECT_EQ(draw({"/a", "/b"}), 1);
    EXPECT_EQ(fetches["/b"], 3);
}

TEST_F(IconCacheTest, EmptyingTellsItsObserversAfterTheImagesAreGone)
{
    EXPECT_EQ(draw({"/a"}), 1);
    std::vector<std::size_t> imagesWhenTold;
    Subscription observing = cache.observeImagesRemoved([&] { imagesWhenTold.push_back(cache.imageCount()); });
    cache.sync({{"/a", "A", day(1)}});
    cache.removeImages();
    EXPECT_EQ(imagesWhenTold, std::vector<std::size_t> {0});
    observing.reset();
    cache.removeImages();
    EXPECT_EQ(imagesWhenTold.size(), 1u);
}

TEST(IconCache, OneSharedInstancePerImageType)
{
    EXPECT_EQ(&IconCache<FakeImage>::shared(), &IconCache<FakeImage>::shared());
    IconCache<int>& shared = IconCache<int>::shared();
    shared.setFetch([](const std::string& path) { return static_cast<int>(path.size()); });
    EXPECT_EQ(IconCache<int>::shared().icon("/four"), 5);
}

TEST(IconCache, AnIconAskedForBeforeFetchingIsSetUpIsFetchedLater)
{
    IconCache<FakeImage> cache;
    EXPECT_EQ(cache.icon("/a"), FakeImage {});
    cache.setFetch([](const std::string& path) { return FakeImage {path, 1}; });
    EXPECT_EQ(cache.icon("/a"), (FakeImage {"/a", 1}));
}
