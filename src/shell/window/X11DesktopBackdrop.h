#pragma once

#include "views/DesktopBackdropSource.h"

#include <memory>
#include <optional>

class X11ScreenGrab;

// The desktop behind the launcher as the X server shows it: straight from the server's
// memory, reduced on the way, where it allows that; else an ordinary full-size copy.
// Other display servers give nothing, and the background shows its tint.
class X11DesktopBackdrop final : public DesktopBackdropSource {
public:
    X11DesktopBackdrop();
    ~X11DesktopBackdrop() override;
    X11DesktopBackdrop(const X11DesktopBackdrop&) = delete;
    X11DesktopBackdrop& operator=(const X11DesktopBackdrop&) = delete;

    std::optional<Picture> read(QScreen& screen, int reduction) override;
    void requestCopy(QScreen& screen) override;
    std::optional<QImage> takeCopy() override;

private:
    std::unique_ptr<X11ScreenGrab> m_screenGrab; // made on the first read; keeps its memory
    bool m_requestedFromServer = false; // else the base class read the copy at once
};
