#pragma once

#include "catalog/IconFileStamp.h"

#include <cstdint>
#include <string>
#include <vector>

// An application icon as it was drawn: `edge` pixels square at most, from the file
// `source` as it was then, as premultiplied 32-bit ARGB rows in the machine's byte order.
struct IconPicture {
    IconFileStamp source;
    int edge = 0;
    int width = 0;
    int height = 0;
    std::string pixels; // width × height × 4 bytes

    bool operator==(const IconPicture&) const = default;
};

// The icons drawn in a run's first frames, kept for the next start, so that its first
// frame copies them instead of decoding the icon files again. Only ever a shortcut: a
// picture is found only for the same file, unchanged, at the same size; a file that is
// missing, damaged or of another version gives nothing, and one that cannot be written
// is left as it was. What is written is the pictures of this run that were found or
// added, up to `maxBytes`: the first page of the last start, whatever it was.
class IconPictureStore {
public:
    explicit IconPictureStore(std::string path);
    // "icon-pictures" in $XDG_CACHE_HOME/Tilewarden.
    static IconPictureStore standard();

    static constexpr std::size_t maxBytes = 4u << 20;

    // Reads the file; false when nothing usable was there.
    bool load();
    // The picture of `source` at `edge` pixels, if one was kept from the file as it is now.
    const IconPicture* find(const IconFileStamp& source, int edge);
    // Adds a picture made this run, while there is room.
    void add(IconPicture picture);
    // Writes what this run found and added, when that differs from what was read. The
    // folder and the file are the user's only: the pictures show which programs are
    // installed.
    bool saveIfChanged();

    const std::string& path() const { return m_path; }

private:
    struct Kept {
        IconPicture picture;
        bool used = false;
    };
    std::string m_path;
    std::vector<Kept> m_kept;
    std::size_t m_usedBytes = 0;
    bool m_changed = false;
};
