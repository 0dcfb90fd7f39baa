#pragma once

#include "catalog/IconFileStamp.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// An application icon as it was drawn: `edge` pixels square at most, from the file
// `source` as it was then, as premultiplied 32-bit ARGB rows in the machine's byte order.
// `entry` is the application's desktop entry as it was then and `theme` the icon theme
// the file was found in: while neither changed, the same file is what a look-up finds.
struct IconPicture {
    IconFileStamp source;
    IconFileStamp entry;
    std::string theme;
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
    // The picture last drawn at `edge` pixels for the desktop entry at `entryPath` in
    // `theme`, if the entry and the icon file are both as they were then. Found without
    // looking the icon up in its theme, the look-up that a first frame cannot afford; the
    // caller still makes that look-up later, since a theme may have gained a file that
    // stands before this one.
    const IconPicture* findForEntry(const std::string& entryPath, const std::string& theme, int edge);
    // Adds a picture made this run, while there is room. It replaces what was kept for
    // the same entry at the same size.
    void add(IconPicture picture);
    // Forgets the entry's picture at `edge` pixels: found before a look-up that then
    // showed it to be another file's.
    void remove(const std::string& entryPath, int edge);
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
    // Counts the picture among those this run used, which are written.
    const IconPicture* use(Kept& kept);
    // Drops the pictures that match, and what they counted.
    void eraseKept(const std::function<bool(const Kept&)>& matches);

    std::vector<Kept> m_kept;
    std::size_t m_usedBytes = 0;
    bool m_changed = false;
};
