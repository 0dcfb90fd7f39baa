/* Keys and pointer for KWin, for the whole-program tests on a headless KWin, which has no
 * input devices of its own; through KWin's fake-input protocol, as remote-control tools do:
 *   kwin_input keys ctrl+alt+space     presses the keys in order and releases them in reverse
 *   kwin_input type TEXT               types lower-case letters, digits and spaces
 *   kwin_input move X Y                moves the pointer to (X, Y) of the whole desktop
 *   kwin_input click X Y               moves there and clicks the left button
 * Key names: ctrl, alt, shift, super, space, return, escape, tab, a-z, 0-9. */

#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define LEFT_BUTTON 0x110 /* BTN_LEFT of linux/input-event-codes.h */

static struct org_kde_kwin_fake_input* fake_input;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static void pause_ms(long ms)
{
    const struct timespec span = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&span, NULL);
}

/* Evdev key codes (linux/input-event-codes.h), which KWin's fake keyboard takes. */
static int key_code(const char* name)
{
    static const struct {
        const char* name;
        int code;
    } named[] = {{"ctrl", 29}, {"alt", 56}, {"shift", 42}, {"super", 125}, {"space", 57},
                 {"return", 28}, {"escape", 1}, {"tab", 15}, {"backspace", 14}};
    for (size_t i = 0; i < sizeof named / sizeof named[0]; ++i) {
        if (strcmp(name, named[i].name) == 0)
            return named[i].code;
    }
    if (strlen(name) != 1)
        return -1;
    /* The letters in alphabetical order, then the digits 1-9 and 0. */
    static const int letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    const char c = name[0];
    if (c >= 'a' && c <= 'z')
        return letters[c - 'a'];
    if (c >= '1' && c <= '9')
        return 2 + (c - '1');
    if (c == '0')
        return 11;
    if (c == ' ')
        return 57;
    return -1;
}

static void key(struct wl_display* display, int code, uint32_t state)
{
    org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)code, state);
    wl_display_roundtrip(display);
    pause_ms(20);
}

static int press_keys(struct wl_display* display, const char* combination)
{
    int codes[8];
    int count = 0;
    char copy[128];
    snprintf(copy, sizeof copy, "%s", combination);
    for (char* part = strtok(copy, "+"); part != NULL; part = strtok(NULL, "+")) {
        const int code = key_code(part);
        if (code < 0 || count == 8) {
            fprintf(stderr, "kwin_input: unknown key %s\n", part);
            return 1;
        }
        codes[count++] = code;
    }
    for (int i = 0; i < count; ++i)
        key(display, codes[i], 1);
    for (int i = count - 1; i >= 0; --i)
        key(display, codes[i], 0);
    return 0;
}

static int type_text(struct wl_display* display, const char* text)
{
    for (const char* c = text; *c != '\0'; ++c) {
        const char name[2] = {*c, '\0'};
        const int code = key_code(name);
        if (code < 0) {
            fprintf(stderr, "kwin_input: cannot type %c\n", *c);
            return 1;
        }
        key(display, code, 1);
        key(display, code, 0);
    }
    return 0;
}

static void move(struct wl_display* display, double x, double y)
{
    org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_double(x), wl_fixed_from_double(y));
    wl_display_roundtrip(display);
    pause_ms(50);
}

int main(int argc, char** argv)
{
    const int pointer = argc == 4 && (strcmp(argv[1], "move") == 0 || strcmp(argv[1], "click") == 0);
    const int keyboard = argc == 3 && (strcmp(argv[1], "keys") == 0 || strcmp(argv[1], "type") == 0);
    if (!pointer && !keyboard) {
        fputs("usage: kwin_input keys K1+K2... | type TEXT | move X Y | click X Y\n", stderr);
        return 2;
    }
    struct wl_display* display = wl_display_connect(NULL);
    if (display == NULL) {
        fputs("kwin_input: no Wayland display\n", stderr);
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (fake_input == NULL) {
        fputs("kwin_input: the compositor offers no fake input (version 4)\n", stderr);
        return 1;
    }
    /* KWin lets a client without a desktop file of its own use fake input only once it has
     * said who it is (and, with permission checks on, asks the user). */
    org_kde_kwin_fake_input_authenticate(fake_input, "kwin_input", "whole-program tests");
    wl_display_roundtrip(display);

    int status = 0;
    if (strcmp(argv[1], "keys") == 0) {
        status = press_keys(display, argv[2]);
    } else if (strcmp(argv[1], "type") == 0) {
        status = type_text(display, argv[2]);
    } else {
        const double x = atof(argv[2]), y = atof(argv[3]);
        /* From one pixel off, so that the surface under the pointer hears it arrive. */
        move(display, x > 0 ? x - 1 : x + 1, y);
        move(display, x, y);
        if (strcmp(argv[1], "click") == 0) {
            org_kde_kwin_fake_input_button(fake_input, LEFT_BUTTON, WL_POINTER_BUTTON_STATE_PRESSED);
            wl_display_roundtrip(display);
            pause_ms(50);
            org_kde_kwin_fake_input_button(fake_input, LEFT_BUTTON, WL_POINTER_BUTTON_STATE_RELEASED);
            wl_display_roundtrip(display);
        }
    }
    /* Long enough for the client that gets the input to act on it before the device goes. */
    pause_ms(100);
    org_kde_kwin_fake_input_destroy(fake_input);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return status;
}
