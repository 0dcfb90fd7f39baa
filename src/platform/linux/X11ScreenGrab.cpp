#include "platform/linux/X11ScreenGrab.h"

#include "graphics/BlockAverage.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>
// Last: Xlib's macros would clash with names in the headers above.
#include <X11/Xlib.h>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>

namespace {

// The segment holds as many whole blocks of rows as fit in about a megabyte: a dozen
// round trips for a large screen, each well under a millisecond.
constexpr std::size_t bandBudget = 1 << 20;

const xcb_screen_t* screenNumber(xcb_connection_t* connection, int number)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i) {
        if (i == number)
            return it.data;
    }
    return nullptr;
}

// Whether the root's pixels arrive as 32-bit words of 0x00RRGGBB in this machine's order,
// which is what the reduction reads.
bool hasPlainPixels(xcb_connection_t* connection, const xcb_screen_t& screen)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    bool thirtyTwoBits = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
        if (it.data->depth == screen.root_depth)
            thirtyTwoBits = it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    }
    if (!thirtyTwoBits)
        return false;
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t& visual = *visuals.data;
            if (visual.visual_id == screen.root_visual)
                return visual._class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.red_mask == 0xff0000u
                       && visual.green_mask == 0xff00u && visual.blue_mask == 0xffu;
        }
    }
    return false;
}

bool hasSharedMemory(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    return extension != nullptr && extension->present;
}

// A fresh segment of shared memory, mapped here and attached by the server.
struct Segment {
    void* memory = nullptr;
    std::uint32_t name = 0; // the server's
};

// Nothing when either side cannot have it; `serverRefused` is then set when it was the
// server, which cannot reach this machine's memory (a display elsewhere). Mapped
// read-only here where only the server writes into it.
std::optional<Segment> newSegment(xcb_connection_t* connection, std::size_t bytes, bool readOnly, bool& serverRefused)
{
    serverRefused = false;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id == -1)
        return std::nullopt;
    void* memory = shmat(id, nullptr, readOnly ? SHM_RDONLY : 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return std::nullopt;
    }
    // Our side's pages are mapped in one call instead of one page fault each when the
    // picture is first read: on a virtual machine that was 20 ms for a whole screen.
    madvise(memory, bytes, MADV_POPULATE_READ);
    const std::uint32_t name = xcb_generate_id(connection);
    xcb_generic_error_t* error = xcb_request_check(connection, xcb_shm_attach_checked(connection, name, id, 0));
    // Marked for removal at once: the memory goes when both sides have let go, even if
    // this process dies.
    shmctl(id, IPC_RMID, nullptr);
    if (error != nullptr) {
        std::free(error);
        shmdt(memory);
        serverRefused = true;
        return std::nullopt;
    }
    return Segment {memory, name};
}

} // namespace

// A segment for full-size copies. It is unmapped when the grab has let go of it and the
// last picture made in it has gone, whichever comes last.
struct X11ScreenGrab::WholeSegment {
    void* memory = nullptr;
    std::size_t bytes = 0;
    std::uint32_t name = 0; // the server's
    std::atomic<bool> lent = false; // a picture made in it is still alive

    WholeSegment(void* memory, std::size_t bytes, std::uint32_t name) : memory(memory), bytes(bytes), name(name) {}
    WholeSegment(const WholeSegment&) = delete;
    WholeSegment& operator=(const WholeSegment&) = delete;
    ~WholeSegment() { shmdt(memory); }
};

X11ScreenGrab::~X11ScreenGrab()
{
    dropRequest();
    dropWholeSegment();
    detach();
}

const xcb_screen_t* X11ScreenGrab::readableScreen(xcb_connection_t* connection, _XDisplay* display, const QRect& area,
                                                  int reduction)
{
    if (connection == nullptr || display == nullptr || xcb_connection_has_error(connection) != 0)
        return nullptr;
    if (connection != m_connection) {
        // Another connection (a new application object): the old one may be closed, so
        // only this side lets go of the segment.
        m_connection = nullptr;
        m_request.reset();
        dropWholeSegment();
        detach();
        m_connection = connection;
        m_refused = false;
    }
    if (m_refused || reduction < 1 || reduction > block_average::maxFactor)
        return nullptr;
    const xcb_screen_t* screen = screenNumber(connection, XDefaultScreen(display));
    if (screen == nullptr || !QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels).contains(area)
        || area.width() < reduction || area.height() < reduction)
        return nullptr;
    if (!hasSharedMemory(connection) || !hasPlainPixels(connection, *screen)) {
        m_refused = true;
        return nullptr;
    }
    return screen;
}

std::optional<QImage> X11ScreenGrab::grab(xcb_connection_t* connection, _XDisplay* display, const QRect& area,
                                          int reduction)
{
    if (reduction == 1)
        return requestWhole(connection, display, area) ? takeWhole() : std::nullopt;
    const xcb_screen_t* screen = readableScreen(connection, display, area, reduction);
    if (screen == nullptr)
        return std::nullopt;

    const std::size_t rowBytes = static_cast<std::size_t>(area.width()) * 4;
    const int usableRows = area.height() / reduction * reduction;
    const int blocksPerBand = std::max<int>(1, static_cast<int>(bandBudget / rowBytes) / reduction);
    const int bandRows = std::min(usableRows, blocksPerBand * reduction);
    if (!attach(connection, rowBytes * static_cast<std::size_t>(bandRows)))
        return std::nullopt;

    QImage reduced(area.width() / reduction, area.height() / reduction, QImage::Format_ARGB32_Premultiplied);
    auto* out = reinterpret_cast<std::uint32_t*>(reduced.bits());
    const std::ptrdiff_t outStride = reduced.bytesPerLine() / 4;
    for (int top = 0; top < usableRows; top += bandRows) {
        const int rows = std::min(bandRows, usableRows - top);
        const auto cookie = xcb_shm_get_image(connection, screen->root, static_cast<std::int16_t>(area.x()),
                                              static_cast<std::int16_t>(area.y() + top),
                                              static_cast<std::uint16_t>(area.width()), static_cast<std::uint16_t>(rows),
                                              ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, m_segment, 0);
        xcb_generic_error_t* error = nullptr;
        xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(connection, cookie, &error);
        std::free(error);
        if (reply == nullptr)
            return std::nullopt;
        std::free(reply);
        block_average::reduceInto(static_cast<const std::uint32_t*>(m_memory), area.width(), rows, area.width(),
                                  reduction, out + static_cast<std::ptrdiff_t>(top / reduction) * outStride, outStride,
                                  std::max(1, reduction / 4));
    }
    return reduced;
}

bool X11ScreenGrab::requestWhole(xcb_connection_t* connection, _XDisplay* display, const QRect& area)
{
    dropRequest();
    const xcb_screen_t* screen = readableScreen(connection, display, area, 1);
    if (screen == nullptr)
        return false;
    // One request brings the whole area, where bands of a kept megabyte take a round trip
    // each (and each one waits for the server to be scheduled on a busy machine), and the
    // picture is the segment itself: nothing is copied.
    const std::size_t bytes = static_cast<std::size_t>(area.width()) * 4 * static_cast<std::size_t>(area.height());
    std::shared_ptr<WholeSegment> segment = wholeSegment(connection, bytes);
    if (!segment)
        return false;
    const auto cookie = xcb_shm_get_image(connection, screen->root, static_cast<std::int16_t>(area.x()),
                                          static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
                                          static_cast<std::uint16_t>(area.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                          segment->name, 0);
    // The server starts on it now, while the caller goes on.
    xcb_flush(connection);
    segment->lent = true; // no other request may write into it meanwhile
    m_request = Request {std::move(segment), cookie.sequence, area.size()};
    return true;
}

std::optional<QImage> X11ScreenGrab::takeWhole()
{
    if (!m_request || m_connection == nullptr)
        return std::nullopt;
    Request request = std::move(*m_request);
    m_request.reset();
    xcb_generic_error_t* error = nullptr;
    xcb_shm_get_image_reply_t* reply
        = xcb_shm_get_image_reply(m_connection, xcb_shm_get_image_cookie_t {request.sequence}, &error);
    std::free(error);
    if (reply == nullptr) {
        request.segment->lent = false;
        return std::nullopt;
    }
    std::free(reply);
    const QSize size = request.size;
    auto* lease = new std::shared_ptr<WholeSegment>(std::move(request.segment));
    // 0x00RRGGBB words: what RGB32 holds, its top byte unread.
    return QImage(static_cast<uchar*>((*lease)->memory), size.width(), size.height(),
                  static_cast<qsizetype>(size.width()) * 4, QImage::Format_RGB32,
                  [](void* held) {
                      auto* lease = static_cast<std::shared_ptr<WholeSegment>*>(held);
                      (*lease)->lent = false;
                      delete lease;
                  },
                  lease);
}

std::shared_ptr<X11ScreenGrab::WholeSegment> X11ScreenGrab::wholeSegment(xcb_connection_t* connection,
                                                                         std::size_t bytes)
{
    if (m_whole && !m_whole->lent && m_whole->bytes >= bytes)
        return m_whole;
    dropWholeSegment();
    bool serverRefused = false;
    const auto segment = newSegment(connection, bytes, false, serverRefused);
    if (!segment) {
        m_refused = serverRefused;
        return nullptr;
    }
    m_whole = std::make_shared<WholeSegment>(segment->memory, bytes, segment->name);
    return m_whole;
}

void X11ScreenGrab::dropRequest()
{
    if (!m_request)
        return;
    // Asked for and never taken: its reply is not kept waiting for.
    if (m_connection != nullptr && xcb_connection_has_error(m_connection) == 0)
        xcb_discard_reply(m_connection, m_request->sequence);
    m_request->segment->lent = false;
    m_request.reset();
}

void X11ScreenGrab::dropWholeSegment()
{
    if (!m_whole)
        return;
    if (m_connection != nullptr && xcb_connection_has_error(m_connection) == 0) {
        xcb_shm_detach(m_connection, m_whole->name);
        xcb_flush(m_connection);
    }
    // A picture still made in it keeps our side mapped until it goes.
    m_whole.reset();
}

bool X11ScreenGrab::attach(xcb_connection_t* connection, std::size_t bytes)
{
    if (m_memory != nullptr && m_bytes >= bytes)
        return true;
    detach();
    bool serverRefused = false;
    const auto segment = newSegment(connection, bytes, true, serverRefused);
    if (!segment) {
        m_refused = true;
        return false;
    }
    m_memory = segment->memory;
    m_segment = segment->name;
    m_bytes = bytes;
    return true;
}

void X11ScreenGrab::detach()
{
    if (m_memory == nullptr)
        return;
    if (m_connection != nullptr && xcb_connection_has_error(m_connection) == 0) {
        xcb_shm_detach(m_connection, m_segment);
        xcb_flush(m_connection);
    }
    shmdt(m_memory);
    m_memory = nullptr;
    m_bytes = 0;
}
