// Pictures of a headless KWin's whole desktop for the whole-program tests, through KWin's
// own screenshot interface on the session bus:
//   kwin_screenshot FILE     writes the desktop, all outputs, as a PNG
// KWin writes the raw pixels into a pipe we pass it, and says in its answer how to read them.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusArgument>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <QVariantMap>

#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: kwin_screenshot FILE\n", stderr);
        return 2;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return 1;
    // KWin answers before it has written everything: the pipe is read on a thread of its
    // own until it ends, which is when KWin is done and the call's copy of the writing end
    // is gone too.
    QByteArray pixels;
    std::thread reader([&pixels, fd = fds[0]] {
        char buffer[65536];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            pixels.append(buffer, got);
        }
    });
    QDBusMessage reply;
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
            QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureWorkspace"));
        call << QVariantMap {{QStringLiteral("include-cursor"), false}}
             << QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]));
        close(fds[1]);
        reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    }
    reader.join();
    close(fds[0]);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "kwin_screenshot: %s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    QVariantMap info;
    reply.arguments().value(0).value<QDBusArgument>() >> info;
    const int width = info.value(QStringLiteral("width")).toInt(), height = info.value(QStringLiteral("height")).toInt();
    const int stride = info.value(QStringLiteral("stride")).toInt();
    const auto format = static_cast<QImage::Format>(info.value(QStringLiteral("format")).toInt());
    if (width <= 0 || height <= 0 || pixels.size() < qsizetype(stride) * height) {
        std::fprintf(stderr, "kwin_screenshot: %d x %d, %lld bytes\n", width, height, static_cast<long long>(pixels.size()));
        return 1;
    }
    const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), width, height, stride, format);
    if (!image.convertToFormat(QImage::Format_RGB32).save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "kwin_screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
