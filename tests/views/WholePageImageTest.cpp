// Large pictures in memory that huge pages may back: the half-screen pictures a showing
// composes must behave as any picture does.
#include "graphics/WholePageImage.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(WholePageImage, IsAnOrdinaryPictureToDrawOnCopyAndLetGo)
{
    struct Case {
        QSize size;
        QImage::Format format;
        bool onHugePages; // the size fills whole huge pages with little to spare
    };
    const Case cases[] = {
        {{960, 540}, QImage::Format_ARGB32_Premultiplied, true}, // half of 1920x1080
        {{960, 540}, QImage::Format_RGB32, true},
        {{1280, 720}, QImage::Format_RGB32, false}, // half of 2560x1440: 0.5 MB to spare
        {{64, 64}, QImage::Format_RGB32, false},
        {{0, 0}, QImage::Format_RGB32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        QImage image = whole_page_image::make(c.size, c.format);
        ASSERT_EQ(image.size(), c.size);
        if (c.size.isEmpty()) {
            EXPECT_TRUE(image.isNull());
            continue;
        }
        EXPECT_EQ(image.format(), c.format);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.constBits()) % (2u << 20) == 0, c.onHugePages);

        image.fill(Qt::black);
        {
            QPainter painter(&image);
            painter.fillRect(QRect(10, 20, 5, 5), QColor(200, 100, 50));
        }
        const QImage copy = image; // shares the memory until one of them changes
        image.setPixel(0, 0, qRgb(1, 2, 3));
        EXPECT_EQ(image.pixel(12, 22), qRgb(200, 100, 50));
        EXPECT_EQ(image.pixel(0, 0), qRgb(1, 2, 3));
        EXPECT_EQ(copy.pixel(0, 0), qRgb(0, 0, 0)) << "the copy keeps what it had";
        EXPECT_EQ(image.pixel(c.size.width() - 1, c.size.height() - 1), qRgb(0, 0, 0));
    }
}

} // namespace
