// A plain Qt window that does what the launcher does to its window on Wayland, and
// nothing else, to tell the compositor's own complaints from the launcher's:
//   plain_window show  [--no-raise] [--no-activate] [--windowed]
//       shows the window full screen, raises and activates it; each line "show" or
//       "hide" read on standard input shows it again or hides it.
//   plain_window menu
//       shows the window full screen; each line "menu" pops up a menu over it at the
//       pointer, each line "close" closes it again.
// "quit" ends it.

#include <QApplication>
#include <QMenu>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2 || (arguments[1] != QLatin1String("show") && arguments[1] != QLatin1String("menu"))) {
        std::cerr << "usage: plain_window show [--no-raise] [--no-activate] [--windowed] | plain_window menu\n";
        return 2;
    }
    const bool raises = !arguments.contains(QStringLiteral("--no-raise"));
    const bool activates = !arguments.contains(QStringLiteral("--no-activate"));
    const bool fullScreen = !arguments.contains(QStringLiteral("--windowed"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("plain-window"));
    window.resize(800, 600);
    QMenu menu(&window);
    for (const char* item : {"First", "Second", "Third"})
        menu.addAction(QString::fromLatin1(item));

    const auto show = [&] {
        if (fullScreen)
            window.showFullScreen();
        else
            window.show();
        if (raises)
            window.raise();
        if (activates)
            window.activateWindow();
    };
    show();

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit") {
            QApplication::quit();
            return;
        }
        if (line == "show")
            show();
        else if (line == "hide")
            window.hide();
        else if (line == "menu")
            menu.popup(window.mapToGlobal(QPoint(200, 100)));
        else if (line == "close")
            menu.close();
        std::cout << "done " << line << std::endl;
    });
    return QApplication::exec();
}
