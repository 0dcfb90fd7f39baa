#pragma once

#include <QImage>

#include <optional>
#include <utility>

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

    // A full-size copy of what `screen` shows now, asked for here and taken with
    // takeCopy(). Where the display server reads the screen in the order it is asked, it
    // does so before anything asked of it later, such as putting a window on screen, and
    // the program goes on meanwhile. By default it is read at once.
    virtual void requestCopy(QScreen& screen) { m_requested = read(screen, 1); }
    // The copy asked for last; nothing where the screen could not be read at full size.
    virtual std::optional<QImage> takeCopy()
    {
        auto picture = std::exchange(m_requested, std::nullopt);
        if (!picture || picture->reduction != 1)
            return std::nullopt;
        return std::move(picture->image);
    }

private:
    std::optional<Picture> m_requested;
};
