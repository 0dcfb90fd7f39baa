/* A plain application window for the whole-program tests on Wayland: the program the
 * launcher opens, or the one the user was in before summoning it.
 *   wayland_window STATE_FILE [RRGGBB [APP_ID]]
 * Shows an 800x600 toplevel of one colour (grey unless given), of the application APP_ID
 * (wayland_window unless given: compositors let windows of one application pass the focus
 * among themselves more freely), and writes "active" or
 * "inactive" into STATE_FILE whenever the compositor says the window gained or lost the
 * focus. Started with XDG_ACTIVATION_TOKEN, it hands that token to the compositor as GTK
 * and SDL programs do, asking to come to the front. Runs until it is ended. */

#define _GNU_SOURCE /* memfd_create */

#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

/* Opens one fixed-size toplevel and then lives off the compositor's events, noting each change of
   the activated state in a file. The listeners share static variables with main: the registry
   listener fills in the bound globals, the configure listeners record state, and the close
   listener ends the loop. Order matters: globals first, then the surface with its roles and a
   commit without a buffer, then the first configure, and only then the pixels. */
enum { width = 800, height = 600 };

static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct xdg_wm_base* wm_base;
static struct xdg_activation_v1* activation;
static const char* state_file;
/* Starts at -1, which equals neither 0 nor 1, so the first configure writes the state file even
   when the window opens inactive. */
static int activated = -1;
static int pending_activated;
static int configured;
static int closed;

/* Runs once for each global the compositor announces, during main's first roundtrip. An interface
   that isn't announced leaves its pointer NULL; main requires the first three and can do without
   activation. */
static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    (void)data;
    (void)version;
    if (strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 1);
    else if (strcmp(interface, wl_shm_interface.name) == 0)
        shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    else if (strcmp(interface, xdg_wm_base_interface.name) == 0)
        wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
    else if (strcmp(interface, xdg_activation_v1_interface.name) == 0)
        activation = wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static void ping(void* data, struct xdg_wm_base* base, uint32_t serial)
{
    (void)data;
    /* A client that leaves pings unanswered may be treated as hung. */
    xdg_wm_base_pong(base, serial);
}

static const struct xdg_wm_base_listener wm_base_listener = {ping};

/* Ends a configure sequence: the toplevel's states have arrived just before, so the pending value
   is complete here and can be compared with the last one written. */
static void surface_configure(void* data, struct xdg_surface* surface, uint32_t serial)
{
    (void)data;
    xdg_surface_ack_configure(surface, serial);
    configured = 1;
    if (pending_activated == activated)
        return;
    activated = pending_activated;
    /* Mode "w" truncates, so the file holds only the latest state, not a history. */
    FILE* file = fopen(state_file, "w");
    if (file != NULL) {
        fputs(activated ? "active\n" : "inactive\n", file);
        fclose(file);
    }
}

static const struct xdg_surface_listener surface_listener = {surface_configure};

static void toplevel_configure(void* data, struct xdg_toplevel* toplevel, int32_t w, int32_t h, struct wl_array* states)
{
    (void)data;
    (void)toplevel;
    (void)w;
    (void)h;
    /* Each configure carries the full set of states, so a missing ACTIVATED means the focus is
       gone. The suggested size is ignored. */
    pending_activated = 0;
    const uint32_t* state;
    wl_array_for_each(state, states)
    {
        if (*state == XDG_TOPLEVEL_STATE_ACTIVATED)
            pending_activated = 1;
    }
}

static void toplevel_close(void* data, struct xdg_toplevel* toplevel)
{
    (void)data;
    (void)toplevel;
    closed = 1;
}

static const struct xdg_toplevel_listener toplevel_listener = {toplevel_configure, toplevel_close};

static struct wl_buffer* make_buffer(uint32_t colour)
{
    /* 800 pixels of 4 bytes give a stride of 3200 and a size of 1920000 bytes. */
    const int stride = width * 4, size = stride * height;
    const int fd = memfd_create("wayland_window", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0)
        return NULL;
    uint32_t* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED)
        return NULL;
    for (int i = 0; i < width * height; ++i)
        pixels[i] = 0xff000000u | colour;
    /* The pixels stay in the memory file. The buffer likewise keeps its storage after the pool is
       destroyed, and libwayland duplicated the descriptor when the pool was created. */
    munmap(pixels, size);
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    struct wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        fputs("usage: wayland_window STATE_FILE [RRGGBB [APP_ID]]\n", stderr);
        return 2;
    }
    state_file = argv[1];
    /* Read as hexadecimal: "ff0000" gives 0xff0000, red. */
    const uint32_t colour = argc >= 3 ? (uint32_t)strtoul(argv[2], NULL, 16) : 0x808080u;
    const char* app_id = argc == 4 ? argv[3] : "wayland_window";
    struct wl_display* display = wl_display_connect(NULL);
    if (display == NULL) {
        fputs("wayland_window: no Wayland display\n", stderr);
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    /* Waits until the announced globals have been handled; before this the pointers below are
       still NULL. */
    wl_display_roundtrip(display);
    if (compositor == NULL || shm == NULL || wm_base == NULL) {
        fputs("wayland_window: the compositor lacks xdg-shell or shared memory\n", stderr);
        return 1;
    }
    xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
    struct wl_surface* surface = wl_compositor_create_surface(compositor);
    struct xdg_surface* xdg = xdg_wm_base_get_xdg_surface(wm_base, surface);
    xdg_surface_add_listener(xdg, &surface_listener, NULL);
    struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg);
    xdg_toplevel_add_listener(toplevel, &toplevel_listener, NULL);
    xdg_toplevel_set_title(toplevel, "wayland_window");
    xdg_toplevel_set_app_id(toplevel, app_id);
    /* This commit has no buffer on purpose: it asks for the first configure, and xdg-shell forbids
       attaching a buffer before that is acknowledged. */
    wl_surface_commit(surface);
    while (!configured && wl_display_dispatch(display) >= 0) {
    }
    struct wl_buffer* buffer = make_buffer(colour);
    if (buffer == NULL)
        return 1;
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, width, height);
    wl_surface_commit(surface);
    const char* token = getenv("XDG_ACTIVATION_TOKEN");
    /* An empty token counts as none. */
    if (token != NULL && token[0] != '\0' && activation != NULL) {
        xdg_activation_v1_activate(activation, token, surface);
        unsetenv("XDG_ACTIVATION_TOKEN");
    }
    /* Dispatch also sends the requests queued above, then blocks for events. A close request or a
       connection error ends the loop. */
    while (!closed && wl_display_dispatch(display) >= 0) {
    }
    wl_display_disconnect(display);
    return 0;
}
