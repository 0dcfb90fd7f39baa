#include "DrawingProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// One row of grey blocks, one character each: '.' black, 'l' a little (beyond the
// tolerance, short of halfway), 'h' halfway, 'n' nearly white (within the tolerance),
// '#' white.
BlockPicture row(std::string_view blocks)
{
    BlockPicture picture;
    picture.columns = static_cast<int>(blocks.size());
    picture.rows = 1;
    for (const char block : blocks) {
        const std::uint8_t grey = block == '#' ? 255 : block == 'n' ? 250 : block == 'h' ? 128 : block == 'l' ? 40 : 0;
        picture.rgb.insert(picture.rgb.end(), {grey, grey, grey});
    }
    return picture;
}

std::vector<BlockPicture> rows(std::initializer_list<std::string_view> frames)
{
    std::vector<BlockPicture> pictures;
    for (const auto frame : frames)
        pictures.push_back(row(frame));
    return pictures;
}

struct Case {
    const char* what;
    std::vector<std::string_view> frames;
    std::string_view settled;
    std::string expected;
};

} // namespace

TEST(DrawingProgress, TellsWhenContentAppearedAndWhenItWasDrawn)
{
    const Case cases[] = {
        {"all of it in the first paint", {"####....", "####...."}, "####....", "changing 0, shown 0, drawn 0"},
        {"names first, icons in a later burst",
         {"##......", "##......", "########"},
         "########",
         "changing 6, shown 2, drawn 2"},
        {"a fade-in: there to see from its middle, drawn at its end",
         {"........", "llllllll", "hhhhhhhh", "nnnnnnnn", "########"},
         "########",
         "changing 8, shown 2, drawn 3"},
        {"a list filling in: 90 % of the rows is enough",
         {"........................................", "####################....................",
          "####################################....", "########################################"},
         "########################################",
         "changing 40, shown 2, drawn 2"},
        {"a blinking cursor is not content",
         {"#.......", "#......#", "#######.", "########"},
         "########",
         "changing 6, shown 2, drawn 2"},
        {"a cursor that blinks once, alone in its burst, is not content either",
         {"........", "######..", "######.#"},
         "######.#",
         "changing 6, shown 1, drawn 1"},
        {"fewer than four blocks changing is nothing to wait for",
         {"####....", "#####...", "######.."},
         "######..",
         "changing 0, shown 0, drawn 0"},
        {"content that never settles is never drawn",
         {"........", "llllllll"},
         "########",
         "changing 8, shown -, drawn -"},
    };
    for (const auto& c : cases) {
        std::vector<BlockPicture> frames;
        for (const auto frame : c.frames)
            frames.push_back(row(frame));
        EXPECT_EQ(drawingMoments(frames, row(c.settled)).toString(), c.expected) << c.what;
    }
}

TEST(DrawingProgress, NoFramesHaveNoMoments)
{
    EXPECT_EQ(drawingMoments({}, row("####")).toString(), "changing 0, shown -, drawn -");
}

TEST(DrawingProgress, TheFirstPaintIsTheFirstVisibleChange)
{
    const BlockPicture before = row("........");
    // A translucent window cleared to black over a black screen, then two blocks (less
    // than an icon), then the window's content.
    EXPECT_EQ(firstVisibleChange(rows({"........", "##......", "####....", "########"}), before), 2u);
    EXPECT_EQ(firstVisibleChange(rows({"........", "l......."}), before), std::nullopt);
    // A change within the tolerance (dithering) is not one either.
    EXPECT_EQ(firstVisibleChange(rows({"nnnnnnnn"}), row("########")), std::nullopt);
}

TEST(BlockPicture, AveragesSamplesOfEachBlockInScreenOrder)
{
    // 24 × 8 pixels in 8 × 8 blocks, as the X server hands them over (blue, green, red,
    // unused): the first block red, the second with its left half blue, the third black
    // but for green in its top left pixel, which no sample reaches.
    const int width = 24, height = 8, stride = width * 4 + 8; // rows padded, as servers may
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride * height), 0);
    const auto set = [&](int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
        std::uint8_t* pixel = pixels.data() + y * stride + x * 4;
        pixel[0] = b;
        pixel[1] = g;
        pixel[2] = r;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < 8; ++x)
            set(x, y, 0, 0, 200);
        for (int x = 8; x < 12; ++x)
            set(x, y, 100, 0, 0);
    }
    set(16, 0, 0, 255, 0);

    const BlockPicture picture = BlockPicture::fromPixels(pixels, width, height, stride, 8, 4);
    EXPECT_EQ(picture.columns, 3);
    EXPECT_EQ(picture.rows, 1);
    EXPECT_EQ(picture.rgb, (std::vector<std::uint8_t> {200, 0, 0, 0, 0, 50, 0, 0, 0}));
}

TEST(BlockPicture, BlocksCutShortAtTheEdgesAreStillSampled)
{
    // 10 × 10 pixels of grey 90 in 8 × 8 blocks: the right and bottom blocks are 2 pixels
    // wide or high, fewer than one sample step.
    std::vector<std::uint8_t> pixels(10 * 10 * 4, 90);
    const BlockPicture picture = BlockPicture::fromPixels(pixels, 10, 10, 40, 8, 4);
    ASSERT_EQ(picture.blockCount(), 4u);
    EXPECT_EQ(picture.rgb, std::vector<std::uint8_t>(12, 90));
    EXPECT_EQ(picture.distance(picture, 3), 0);
}
