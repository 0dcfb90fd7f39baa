#pragma once

#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

struct xcb_connection_t;
struct xcb_screen_t;
struct _XDisplay;

// Reads the desktop's pixels through a segment of shared memory (the MIT-SHM extension)
// and reduces them on the way: the X server copies a band of rows at a time into the
// segment, and each band is averaged down before the next is asked for (every second
// row of a block is enough for a picture blurred this much afterwards). No full-size
// picture crosses the socket or stays in memory. The segment, about a megabyte, is kept
// from one grab to the next: a fresh one costs both sides a page fault for every page,
// several milliseconds on a showing. A full-size copy (reduction 1, the sharp screen a
// fade paints over) is the exception: it comes in one request, into a segment of its
// own that the picture borrows. That segment is kept too, and the next full-size copy
// reuses it once the last picture in it has gone: on a virtual machine a fresh 8 MB
// segment cost 25 ms of page faults on the server's side and as many on ours.
class X11ScreenGrab {
public:
    X11ScreenGrab() = default;
    ~X11ScreenGrab();
    X11ScreenGrab(const X11ScreenGrab&) = delete;
    X11ScreenGrab& operator=(const X11ScreenGrab&) = delete;

    // The `area` of the default screen's root window, in device pixels, averaged in
    // blocks of reduction × reduction (at most 16) as opaque premultiplied ARGB; at
    // reduction 1, the pixels as they are, as RGB32.
    // Nothing when the server lacks the extension or cannot reach our memory (a remote
    // display), when its pixels are not 32-bit true colour, or when the area is not
    // on the root window; the caller then reads the screen some other way.
    std::optional<QImage> grab(xcb_connection_t* connection, _XDisplay* display, const QRect& area, int reduction);

    // A full-size copy, as grab() gives at reduction 1, asked for now and taken later.
    // The server reads the screen before anything asked of it after this, such as
    // putting a window on screen, while this program goes on. False where grab() would
    // give nothing at full size.
    bool requestWhole(xcb_connection_t* connection, _XDisplay* display, const QRect& area);
    // The copy asked for last, waiting for the server where it is not done yet; nothing
    // when none was asked for or the server failed.
    std::optional<QImage> takeWhole();

private:
    struct WholeSegment;
    struct Request {
        std::shared_ptr<WholeSegment> segment;
        unsigned int sequence = 0; // of the request, for its reply
        QSize size;
    };

    // The default screen, where `area` of it can be read through shared memory.
    const xcb_screen_t* readableScreen(xcb_connection_t* connection, _XDisplay* display, const QRect& area,
                                       int reduction);
    // A segment of `bytes` for a full-size copy: the kept one when no picture holds it and
    // it is large enough, a fresh one otherwise.
    std::shared_ptr<WholeSegment> wholeSegment(xcb_connection_t* connection, std::size_t bytes);
    void dropWholeSegment();
    void dropRequest();
    bool attach(xcb_connection_t* connection, std::size_t bytes);
    void detach();

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_segment = 0; // the server's name for it
    void* m_memory = nullptr;
    std::size_t m_bytes = 0;
    std::shared_ptr<WholeSegment> m_whole;
    std::optional<Request> m_request;
    // Once a server has said no, it is not asked again.
    bool m_refused = false;
};
