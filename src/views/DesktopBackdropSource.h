#pragma once

#include <QImage>

#include <optional>

class QScreen;

// Where the background layer gets the desktop it blurs. How a program may read the
// screen depends on the display server, which the views do not know about: the shell
// hands them a source that does.
class DesktopBackdropSource {
public:
    // The desktop as read. Each pixel of `image` averages reduction × reduction of the
    // screen's device pixels: either the reduction asked for, or 1 for a full-size copy.
    struct Picture {
        QImage image;
        int reduction = 1;
    };

    virtual ~DesktopBackdropSource() = default;

    // What `screen` shows now, averaged in blocks of `reduction` where that comes
    // cheaply; nothing where the screen cannot be read (a tint then stands in).
    virtual std::optional<Picture> read(QScreen& screen, int reduction) = 0;
};
