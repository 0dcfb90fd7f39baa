// Pictures for the whole-program tests on Wayland, where no X tool can read the screen:
//   picture_probe make FILE WIDTH HEIGHT #rrggbb   writes a picture of one colour
//   picture_probe pixel FILE X Y                   prints "R G B" of one pixel
//   picture_probe mean FILE X Y W H                prints the mean "R G B" of an area

#include <QColor>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage()
{
    std::fputs("usage: picture_probe make FILE W H #rrggbb | pixel FILE X Y | mean FILE X Y W H\n", stderr);
    return 2;
}

QImage load(const char* path)
{
    QImage image(QString::fromLocal8Bit(path));
    if (image.isNull()) {
        std::fprintf(stderr, "picture_probe: cannot read %s\n", path);
        std::exit(1);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    if (command == "make" && argc == 6) {
        QImage image(std::atoi(argv[3]), std::atoi(argv[4]), QImage::Format_RGB32);
        image.fill(QColor(QString::fromLatin1(argv[5])));
        return image.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    if (command == "pixel" && argc == 5) {
        const QRgb pixel = load(argv[2]).pixel(std::atoi(argv[3]), std::atoi(argv[4]));
        std::printf("%d %d %d\n", qRed(pixel), qGreen(pixel), qBlue(pixel));
        return 0;
    }
    if (command == "mean" && argc == 7) {
        const QImage image = load(argv[2]);
        const QRect area = QRect(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]))
                               .intersected(image.rect());
        long long sums[3] = {0, 0, 0};
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                sums[0] += qRed(pixel);
                sums[1] += qGreen(pixel);
                sums[2] += qBlue(pixel);
            }
        }
        const long long count = std::max(1LL, static_cast<long long>(area.width()) * area.height());
        std::printf("%lld %lld %lld\n", sums[0] / count, sums[1] / count, sums[2] / count);
        return 0;
    }
    return usage();
}
