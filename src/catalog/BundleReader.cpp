/*
 * Answers a scan's questions about application bundles from their paths and their Info.plist.
 * identifier() loads and parses the property list, while read() uses only the file name and the
 * plist's modification time, so a bundle with a broken plist still gets a record. The static
 * helpers work on path text alone and never touch the disk. The only state is the program's own
 * bundle path, which isOwnEntry() compares with.
 */
#include "catalog/BundleReader.h"

#include <plist/plist.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr std::string_view appExtension = ".app";
// Far beyond any real Info.plist; a bigger file is not read.
constexpr off_t maxInfoPlistSize = 16 * 1024 * 1024;

std::string infoPlistPath(const std::string& bundle)
{
    return bundle + "/Contents/Info.plist";
}

// The whole of a regular file, or nothing. O_NONBLOCK keeps a FIFO from blocking the scan.
std::optional<std::string> readSmallFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> contents;
    struct stat file {};
    // The checks use the open descriptor, not the path, so they hold for the very file that is
    // read below.
    if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_size <= maxInfoPlistSize) {
        std::string buffer(static_cast<std::size_t>(file.st_size), '\0');
        std::size_t done = 0;
        // One read() may deliver less than asked for, so the loop goes on until the size from
        // fstat is reached. An interrupted call is repeated; an error or an early end leaves done
        // short, and the result is then nothing instead of a truncated text. An empty file gives
        // an empty string.
        while (done < buffer.size()) {
            const ssize_t count = ::read(fd, buffer.data() + done, buffer.size() - done);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            done += static_cast<std::size_t>(count);
        }
        if (done == buffer.size())
            contents = std::move(buffer);
    }
    ::close(fd);
    return contents;
}

// Lets a unique_ptr free the whole parsed tree on every way out of identifier().
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};

} // namespace

BundleReader::BundleReader(std::string ownBundle) : m_ownBundle(std::move(ownBundle)) { }

std::vector<std::string> BundleReader::roots(ScanMode mode, const std::string& home)
{
    if (mode == ScanMode::demo)
        return {"/System/Applications", "/System/Cryptexes/App/System/Applications"};
    return {"/Applications", "/System/Applications", "/System/Cryptexes/App/System/Applications", home + "/Applications"};
}

std::string BundleReader::enclosingBundle(std::string_view path)
{
    // The outermost bundle: a helper application inside the program's bundle still
    // belongs to the program.
    std::size_t start = 0;
    while (start < path.size()) {
        // In the last component find gives npos, which min turns into the path's length. In
        // "/A/Tw.app/Contents" the component "Tw.app" ends at 9, so the first 9 characters are
        // returned.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view component = path.substr(start, end - start);
        // A bare ".app" and hidden names such as ".x.app" do not count as bundles.
        if (component.size() > appExtension.size() && component.ends_with(appExtension) && !component.starts_with('.'))
            return std::string(path.substr(0, end));
        start = end + 1;
    }
    return {};
}

std::string BundleReader::displayName(std::string_view fileName)
{
    std::string name(fileName);
    if (name.ends_with(appExtension))
        name.resize(name.size() - appExtension.size());
    // The search resumes where text was just erased, so endings in a row all go: "A.app.app.app"
    // is first cut to "A.app.app" and ends as "A".
    for (std::size_t at = name.find(appExtension); at != std::string::npos; at = name.find(appExtension, at))
        name.erase(at, appExtension.size());
    return name;
}

bool BundleReader::isOwnEntry(const ScanEntry& entry) const
{
    // Comparing the resolved path also recognises the program when it is listed through a link.
    // The test for empty keeps an unset own bundle from matching anything.
    return !m_ownBundle.empty() && entry.resolved == m_ownBundle;
}

std::optional<std::string> BundleReader::identifier(const ScanEntry& entry) const
{
    const std::optional<std::string> data = readSmallFile(infoPlistPath(entry.path));
    // The parser takes a 32-bit length, so the size is checked before the cast below.
    if (!data || data->empty() || data->size() > UINT32_MAX)
        return std::nullopt;
    plist_t parsed = nullptr;
    plist_from_memory(data->data(), static_cast<uint32_t>(data->size()), &parsed);
    // The parser's return value is not needed: parsed starts as null, and a null root is refused
    // next.
    const std::unique_ptr<void, PlistFree> root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;
    const plist_t item = plist_dict_get_item(root.get(), "CFBundleIdentifier");
    if (item == nullptr || plist_get_node_type(item) != PLIST_STRING)
        return std::nullopt;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(item, &length);
    if (text == nullptr || length == 0)
        return std::nullopt;
    // The text belongs to the tree that root frees on return, so it is copied out here.
    return std::string(text, static_cast<std::size_t>(length));
}

// Every bundle is listed, also one that cannot be read: it is still an application
// that the user put there.
std::optional<AppInfo> BundleReader::read(const ScanEntry& entry) const
{
    const std::size_t slash = entry.path.rfind('/');
    const std::string_view fileName = std::string_view(entry.path).substr(slash == std::string::npos ? 0 : slash + 1);
    // The time is that of Info.plist, as a folder's own time does not change when a file deeper
    // inside it is rewritten.
    return AppInfo {entry.path, displayName(fileName), modificationTime(infoPlistPath(entry.path))};
}
