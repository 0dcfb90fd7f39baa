/*
 * Listens to an X server over one xcb connection and copies the root window's pixels into a shared
 * memory segment that the server fills. Setting up the connection subscribes to window maps and
 * damage before any caller can ask for events, and attaches the segment on both sides. Waiting for
 * events and taking pictures then share that connection, while each new picture overwrites the
 * last one in the segment. Failures during setup return early and leave the clean-up to the
 * destructor, which copes with a half-built object.
 */
#include "ScreenWatch.h"

#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <fstream>
#include <vector>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

Expected<std::unique_ptr<ScreenWatch>> ScreenWatch::connect()
{
    std::unique_ptr<ScreenWatch> watch(new ScreenWatch);
    int screenNumber = 0;
    // xcb_connect returns a connection object even when it fails, so the error is asked for
    // separately and the destructor still has something to disconnect.
    watch->m_connection = xcb_connect(nullptr, &screenNumber);
    xcb_connection_t* c = watch->m_connection;
    if (xcb_connection_has_error(c))
        return Error {"cannot connect to the X display named by $DISPLAY"};

    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (damage == nullptr || !damage->present)
        return Error {"the X server has no Damage extension"};
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (shm == nullptr || !shm->present)
        return Error {"the X server has no MIT-SHM extension"};
    // Extension events are numbered from a base the server assigns, so the base is kept for
    // comparison in next().
    watch->m_damageEvent = damage->first_event;
    // The extension answers nothing until the client has said which version it speaks.
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;
    watch->m_root = screen->root;
    watch->m_width = screen->width_in_pixels;
    watch->m_height = screen->height_in_pixels;

    // The pointer in the bottom right corner, out of every window: a tooltip that shows up
    // under it is not the program drawing its content.
    xcb_warp_pointer(c, XCB_NONE, watch->m_root, 0, 0, 0, 0, static_cast<int16_t>(watch->m_width - 1),
                     static_cast<int16_t>(watch->m_height - 1));
    // On the root window this mask reports maps of its direct children only, which leaves out
    // widgets nested inside a program's window.
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, watch->m_root, XCB_CW_EVENT_MASK, &events);
    watch->m_damage = xcb_generate_id(c);
    // At this level the server sends one event when the damage goes from empty to non-empty, then
    // stays silent until next() subtracts it.
    xcb_damage_create(c, watch->m_damage, watch->m_root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);

    // Four bytes a pixel: 1920 × 1080 needs 8,294,400 bytes. takePicture() relies on this size.
    const std::size_t bytes = static_cast<std::size_t>(watch->m_width) * static_cast<std::size_t>(watch->m_height) * 4;
    watch->m_sharedId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (watch->m_sharedId < 0)
        return Error {"cannot make a shared memory segment for the screen's pictures"};
    void* address = shmat(watch->m_sharedId, nullptr, SHM_RDONLY);
    // Gone as soon as both sides have let go of it, even if this process is killed.
    shmctl(watch->m_sharedId, IPC_RMID, nullptr);
    // shmat signals failure with -1, not null. Returning before m_pixels is set keeps the
    // destructor from detaching an invalid address.
    if (address == reinterpret_cast<void*>(-1))
        return Error {"cannot attach the shared memory segment"};
    watch->m_pixels = static_cast<std::uint8_t*>(address);
    watch->m_segment = xcb_generate_id(c);
    // Writable for the server, which puts the pictures there.
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_shm_attach_checked(c, watch->m_segment, static_cast<uint32_t>(watch->m_sharedId), 0));
    // Waiting for this check also sends the requests queued above, so the event mask and the
    // damage object are in place on return.
    if (error != nullptr) {
        std::free(error);
        return Error {"the X server cannot attach the shared memory segment (is it on another machine?)"};
    }
    return watch;
}

ScreenWatch::~ScreenWatch()
{
    if (m_pixels != nullptr)
        shmdt(m_pixels);
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
}

// Empties the queue before reporting drawing, so damage at 5 ms and a map at 6 ms come back as the
// map first and the drawing on the following call. Times are those of reading the event here, not
// of the server sending it. Pending drawing is returned even if the deadline has passed.
ScreenWatch::Event ScreenWatch::next(Clock::time_point deadline)
{
    for (;;) {
        xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
        if (event == nullptr) {
            if (m_drawingPending) {
                // Ready for the next burst: a new event comes with the next drawing.
                m_drawingPending = false;
                xcb_damage_subtract(m_connection, m_damage, XCB_NONE, XCB_NONE);
                xcb_flush(m_connection);
                return {Happening::drawn, m_lastDrawing};
            }
            // Rounded up so that 0.3 ms left waits 1 ms; rounding down would give 0 and end the
            // wait early.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return {Happening::nothing, Clock::now()};
            pollfd descriptor {xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&descriptor, 1, static_cast<int>(left));
            if (xcb_connection_has_error(m_connection))
                return {Happening::nothing, Clock::now()};
            continue;
        }
        const auto now = Clock::now();
        // The top bit marks events sent by another client: 0x93 becomes 0x13, a plain MapNotify.
        const std::uint8_t type = event->response_type & 0x7f;
        std::free(event);
        if (type == XCB_MAP_NOTIFY)
            return {Happening::windowMapped, now};
        if (type == m_damageEvent + XCB_DAMAGE_NOTIFY) {
            m_drawingPending = true;
            m_lastDrawing = now;
        }
    }
}

// Waiting for the reply is what makes m_pixels readable, as the server has written the image by
// then.
bool ScreenWatch::takePicture()
{
    xcb_generic_error_t* error = nullptr;
    xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(
        m_connection,
        xcb_shm_get_image(m_connection, m_root, 0, 0, static_cast<uint16_t>(m_width), static_cast<uint16_t>(m_height),
                          ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, m_segment, 0),
        &error);
    std::free(error);
    if (reply == nullptr)
        return false;
    std::free(reply);
    return true;
}

Expected<BlockPicture> ScreenWatch::picture()
{
    if (!takePicture())
        return Error {"the X server gave no picture of the screen"};
    const std::size_t stride = static_cast<std::size_t>(m_width) * 4;
    return BlockPicture::fromPixels({m_pixels, stride * static_cast<std::size_t>(m_height)}, m_width, m_height,
                                    static_cast<int>(stride));
}

Expected<void> ScreenWatch::savePicture(const std::string& path)
{
    if (!takePicture())
        return Error {"the X server gave no picture of the screen"};
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << m_width << ' ' << m_height << "\n255\n";
    std::vector<char> line(static_cast<std::size_t>(m_width) * 3);
    for (int y = 0; y < m_height; ++y) {
        // Pixels are read as blue, green, red and an unused byte, while PPM wants red first: 10 20
        // 30 00 is written as 30 20 10.
        const std::uint8_t* pixel = m_pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) * 4;
        for (int x = 0; x < m_width; ++x, pixel += 4) {
            line[static_cast<std::size_t>(x) * 3] = static_cast<char>(pixel[2]);
            line[static_cast<std::size_t>(x) * 3 + 1] = static_cast<char>(pixel[1]);
            line[static_cast<std::size_t>(x) * 3 + 2] = static_cast<char>(pixel[0]);
        }
        file.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
    // A file that could not be opened also ends up here, since writes to a failed stream do
    // nothing.
    if (!file)
        return Error {"cannot write " + path};
    return {};
}
