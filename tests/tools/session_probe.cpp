// The GNOME journeys' look at an X screen (the Xvfb that GNOME on Xorg or a nested mutter
// runs in) at a given moment, and another program for them to switch to:
//   session_probe shot-after FILE MILLISECONDS COMMAND [ARGUMENT...]
//       runs COMMAND, waits MILLISECONDS from its end, then saves the whole X screen as
//       FILE (PNG); prints how many milliseconds after COMMAND's start the screen was read.
//       The picture shows what a user sees that long after a summons.
//   session_probe window TITLE FILE
//       shows an ordinary window (X11 or Wayland, as Qt finds the session) that appends
//       each text it is typed to FILE, and writes "focused" there whenever it gets the
//       keyboard: what the user typed reached it, so it had the focus.

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QThread>

#include <cstdlib>
#include <iostream>

namespace {

class TypedInto final : public QRasterWindow {
public:
    explicit TypedInto(QString file)
        : m_file(std::move(file))
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!event->text().isEmpty())
            append(event->text().toUtf8());
    }
    void focusInEvent(QFocusEvent*) override { append("\nfocused\n"); }
    void paintEvent(QPaintEvent*) override {}

private:
    void append(const QByteArray& text)
    {
        QFile file(m_file);
        if (file.open(QIODevice::Append))
            file.write(text);
    }

    QString m_file;
};

int usage()
{
    std::cerr << "usage: session_probe shot-after FILE MILLISECONDS COMMAND [ARGUMENT...] | "
                 "session_probe window TITLE FILE\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "shot-after" && argc >= 5) || (mode == "window" && argc == 4)))
        return usage();
    QGuiApplication application(argc, argv);
    if (mode == "window") {
        TypedInto window(QString::fromLocal8Bit(argv[3]));
        window.setTitle(QString::fromLocal8Bit(argv[2]));
        window.resize(600, 400);
        window.show();
        return QGuiApplication::exec();
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::cerr << "session_probe: no screen\n";
        return 1;
    }
    QStringList arguments;
    for (int i = 5; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QElapsedTimer clock;
    clock.start();
    if (QProcess::execute(QString::fromLocal8Bit(argv[4]), arguments) != 0) {
        std::cerr << "session_probe: " << argv[4] << " failed\n";
        return 1;
    }
    QThread::msleep(static_cast<unsigned long>(std::atol(argv[3])));
    const qint64 readAt = clock.elapsed();
    if (!screen->grabWindow(0).save(QString::fromLocal8Bit(argv[2]), "PNG"))
        return 1;
    std::cout << readAt << '\n';
    return 0;
}
