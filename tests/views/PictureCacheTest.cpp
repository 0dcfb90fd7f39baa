// The prepared pictures stay within the memory they are given, the ones in use kept.
#include "views/ViewFixture.h"

#include "views/PictureCache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PictureCache, KeepsWithinItsBudgetDroppingWhatWasUsedLeastRecently)
{
    ensureApplication();
    PictureCache pictures;
    const auto label = [&](int i) { return pictures.label("Label " + std::to_string(i), 12, {100, 20}, 1); };
    const QPixmap first = label(0);
    const std::size_t each = pictures.bytes();
    ASSERT_GT(each, 0u);
    const qint64 early = label(1).cacheKey();
    pictures.setBudget(each * 10);

    for (int i = 2; i < 50; ++i) {
        label(i);
        EXPECT_EQ(label(0).cacheKey(), first.cacheKey()) << "the label in use was made again at " << i;
        EXPECT_LE(pictures.bytes(), pictures.budget()) << "after " << i;
    }
    // The early ones went; asking again makes them anew.
    EXPECT_LE(pictures.count(), 10u);
    EXPECT_NE(label(1).cacheKey(), early);

    // A smaller budget applies at once; clearing forgets the memory too.
    pictures.setBudget(each * 2);
    EXPECT_LE(pictures.bytes(), each * 2);
    pictures.clear();
    EXPECT_EQ(pictures.bytes(), 0u);
    EXPECT_EQ(pictures.count(), 0u);
}

// A screen of another pixel ratio (the window moved) asks for the same number of pixels
// for a different size in points; the picture it gets must be drawn at that size.
TEST(PictureCache, KeepsAnIconsPicturesApartByPixelRatio)
{
    ensureApplication();
    PictureCache pictures;
    const std::string path = "/apps/Moving.desktop";
    const QPixmap dense = pictures.appIcon(path, 60, 2);
    const QPixmap plain = pictures.appIcon(path, 120, 1);
    EXPECT_EQ(dense.deviceIndependentSize(), QSizeF(60, 60));
    EXPECT_EQ(plain.deviceIndependentSize(), QSizeF(120, 120));
    EXPECT_EQ(plain.devicePixelRatio(), 1);
}

} // namespace
