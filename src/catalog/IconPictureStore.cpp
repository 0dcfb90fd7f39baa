#include "catalog/IconPictureStore.h"

#include "catalog/AtomicFile.h"
#include "platform/XdgFolders.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// The number goes up whenever the layout changes, so that an older file is not misread,
// and whenever the pictures are drawn otherwise, so that none drawn the old way is kept
// (3: a theme's SVG icons drawn at the size shown instead of shrunk from their folder's).
constexpr std::string_view header = "Tilewarden icon pictures 3\n";
// Bounds the edge before load() multiplies the sizes: at most 1024 × 1024 × 4 bytes, or 4 MiB, so
// the product cannot overflow.
constexpr int largestEdge = 1024;

template <class Number>
void put(std::string& out, Number value)
{
    char bytes[sizeof(Number)];
    std::memcpy(bytes, &value, sizeof(Number));
    out.append(bytes, sizeof(Number));
}

void putBytes(std::string& out, std::string_view bytes)
{
    put<std::uint64_t>(out, bytes.size());
    out += bytes;
}

// Reads the fields back in order; the first that does not fit fails the whole reading,
// and no length read from the file is trusted beyond the bytes that are there.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_rest(bytes) { }
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_rest.empty(); }

    // After a failure m_ok stays false and later reads give zero or empty text without moving on,
    // so load() can read a whole record and ask ok() once.
    template <class Number>
    Number number()
    {
        Number value {};
        if (!m_ok || m_rest.size() < sizeof(Number)) {
            m_ok = false;
            return value;
        }
        std::memcpy(&value, m_rest.data(), sizeof(Number));
        m_rest.remove_prefix(sizeof(Number));
        return value;
    }

    IconFileStamp stamp()
    {
        IconFileStamp stamp;
        stamp.path = bytes();
        stamp.device = number<std::uint64_t>();
        stamp.inode = number<std::uint64_t>();
        stamp.modifiedNanoseconds = number<std::int64_t>();
        stamp.size = number<std::uint64_t>();
        return stamp;
    }

    std::string bytes()
    {
        const auto length = number<std::uint64_t>();
        if (!m_ok || length > m_rest.size()) {
            m_ok = false;
            return {};
        }
        std::string value(m_rest.substr(0, length));
        m_rest.remove_prefix(length);
        return value;
    }

private:
    std::string_view m_rest;
    bool m_ok = true;
};

std::size_t bytesOf(const IconPicture& picture)
{
    return picture.pixels.size() + picture.source.path.size() + picture.entry.path.size() + picture.theme.size();
}

// Whether `picture` is the one kept for the desktop entry at `entryPath` at `edge` pixels.
bool isEntrysPicture(const IconPicture& picture, const std::string& entryPath, int edge)
{
    return picture.edge == edge && !entryPath.empty() && picture.entry.path == entryPath;
}

void putStamp(std::string& out, const IconFileStamp& stamp)
{
    putBytes(out, stamp.path);
    put<std::uint64_t>(out, stamp.device);
    put<std::uint64_t>(out, stamp.inode);
    put<std::int64_t>(out, stamp.modifiedNanoseconds);
    put<std::uint64_t>(out, stamp.size);
}

} // namespace

IconPictureStore::IconPictureStore(std::string path) : m_path(std::move(path)) { }

IconPictureStore IconPictureStore::standard()
{
    return IconPictureStore(xdg::cacheHome() + "/Tilewarden/icon-pictures");
}

bool IconPictureStore::load()
{
    m_kept.clear();
    m_usedBytes = 0;
    m_changed = false;
    const auto content = atomic_file::readContent(m_path, maxBytes + (1u << 20));
    if (content.status != atomic_file::Content::Status::read)
        return false;
    std::string_view bytes = content.bytes;
    if (!bytes.starts_with(header))
        return false;
    Reader reader(bytes.substr(header.size()));
    std::vector<Kept> kept;
    while (reader.ok() && !reader.atEnd()) {
        IconPicture picture;
        picture.source = reader.stamp();
        picture.entry = reader.stamp();
        picture.theme = reader.bytes();
        picture.edge = reader.number<std::int32_t>();
        picture.width = reader.number<std::int32_t>();
        picture.height = reader.number<std::int32_t>();
        picture.pixels = reader.bytes();
        const bool fits = picture.edge > 0 && picture.edge <= largestEdge && picture.width > 0
                          && picture.height > 0 && picture.width <= picture.edge && picture.height <= picture.edge
                          && picture.pixels.size() == static_cast<std::size_t>(picture.width) * picture.height * 4;
        if (!reader.ok() || !fits)
            return false;
        kept.push_back({std::move(picture), false});
    }
    m_kept = std::move(kept);
    return true;
}

const IconPicture* IconPictureStore::use(Kept& kept)
{
    if (!kept.used) {
        kept.used = true;
        m_usedBytes += bytesOf(kept.picture);
    }
    return &kept.picture;
}

const IconPicture* IconPictureStore::find(const IconFileStamp& source, int edge)
{
    for (Kept& kept : m_kept) {
        if (kept.picture.edge == edge && kept.picture.source == source)
            return use(kept);
    }
    return nullptr;
}

const IconPicture* IconPictureStore::findForEntry(const std::string& entryPath, const std::string& theme, int edge)
{
    for (Kept& kept : m_kept) {
        const IconPicture& picture = kept.picture;
        if (!isEntrysPicture(picture, entryPath, edge))
            continue;
        if (picture.theme != theme || IconFileStamp::of(entryPath) != picture.entry
            || IconFileStamp::of(picture.source.path) != picture.source)
            return nullptr;
        return use(kept);
    }
    return nullptr;
}

void IconPictureStore::add(IconPicture picture)
{
    const std::size_t bytes = bytesOf(picture);
    // What was kept for the same entry at this size is replaced, even when this run used
    // it: it was found before the look-up that this picture comes from. A picture of an
    // older version of the same file at the same size goes too.
    eraseKept([&](const Kept& kept) {
        const IconPicture& old = kept.picture;
        return isEntrysPicture(old, picture.entry.path, picture.edge)
               || (old.edge == picture.edge && old.source.path == picture.source.path && !kept.used);
    });
    if (m_usedBytes + bytes > maxBytes)
        return;
    m_usedBytes += bytes;
    m_kept.push_back({std::move(picture), true});
    m_changed = true;
}

void IconPictureStore::remove(const std::string& entryPath, int edge)
{
    eraseKept([&](const Kept& kept) { return isEntrysPicture(kept.picture, entryPath, edge); });
}

void IconPictureStore::eraseKept(const std::function<bool(const Kept&)>& matches)
{
    std::erase_if(m_kept, [&](const Kept& kept) {
        if (!matches(kept))
            return false;
        if (kept.used)
            m_usedBytes -= bytesOf(kept.picture);
        m_changed = true;
        return true;
    });
}

bool IconPictureStore::saveIfChanged()
{
    const bool dropsUnused = std::any_of(m_kept.begin(), m_kept.end(), [](const Kept& kept) { return !kept.used; });
    if (!m_changed && !dropsUnused)
        return true;
    std::string out(header);
    out.reserve(header.size() + m_usedBytes + m_kept.size() * 64);
    for (const Kept& kept : m_kept) {
        if (!kept.used)
            continue;
        const IconPicture& picture = kept.picture;
        putStamp(out, picture.source);
        putStamp(out, picture.entry);
        putBytes(out, picture.theme);
        put<std::int32_t>(out, picture.edge);
        put<std::int32_t>(out, picture.width);
        put<std::int32_t>(out, picture.height);
        putBytes(out, picture.pixels);
    }
    const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
    std::error_code ignored;
    if (std::filesystem::create_directories(folder, ignored))
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
    if (!atomic_file::write(m_path, out))
        return false;
    std::erase_if(m_kept, [](const Kept& kept) { return !kept.used; });
    m_changed = false;
    return true;
}
