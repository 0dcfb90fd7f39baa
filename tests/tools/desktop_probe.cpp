// The real-desktop tests' look at the X screen, and another program for them to switch to:
//   desktop_probe save FILE            saves the whole screen as a PNG picture
//   desktop_probe save FILE X Y W H    saves an area of it, eight times as large
//   desktop_probe contrast X Y W H     prints the lightness (0-255) of the area's most common
//                                      colour (its background) and the largest difference
//                                      from it found in the area (how well a symbol stands out)
//   desktop_probe window TITLE         shows an ordinary window until it is killed; like most
//                                      programs it tells the window manager the time of each
//                                      key press and click in it (_NET_WM_USER_TIME)

#include <QColor>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace {

int lightness(QRgb pixel)
{
    return (qRed(pixel) * 299 + qGreen(pixel) * 587 + qBlue(pixel) * 114) / 1000;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "save" && (argc == 3 || argc == 7)) || (mode == "contrast" && argc == 6)
          || (mode == "window" && argc == 3))) {
        std::cerr << "usage: desktop_probe save FILE [X Y W H] | desktop_probe contrast X Y W H | "
                     "desktop_probe window TITLE\n";
        return 2;
    }
    QApplication application(argc, argv);
    if (mode == "window") {
        QWidget window;
        window.setWindowTitle(QString::fromLocal8Bit(argv[2]));
        window.resize(400, 300);
        window.show();
        return QApplication::exec();
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::cerr << "desktop_probe: no screen\n";
        return 1;
    }
    if (mode == "save" && argc == 3)
        return screen->grabWindow(0).save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;

    const int first = mode == "save" ? 3 : 2;
    const QImage area = screen
                            ->grabWindow(0, std::atoi(argv[first]), std::atoi(argv[first + 1]), std::atoi(argv[first + 2]),
                                         std::atoi(argv[first + 3]))
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    if (mode == "save")
        return area.scaled(area.size() * 8).save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
    if (area.isNull()) {
        std::cerr << "desktop_probe: the area could not be read\n";
        return 1;
    }
    QHash<QRgb, int> counts;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x)
            ++counts[area.pixel(x, y)];
    }
    const QRgb background = std::max_element(counts.constKeyValueBegin(), counts.constKeyValueEnd(),
                                             [](const auto& a, const auto& b) { return a.second < b.second; })
                                ->first;
    int difference = 0;
    for (auto it = counts.constKeyValueBegin(); it != counts.constKeyValueEnd(); ++it)
        difference = std::max(difference, std::abs(lightness(it->first) - lightness(background)));
    std::cout << lightness(background) << ' ' << difference << '\n';
    return 0;
}
