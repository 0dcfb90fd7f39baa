#include "catalog/AppScanner.h"

#include "catalog/DesktopEntryReader.h"
#include "catalog/ScanCache.h"
#include "catalog/UnicodeText.h"
#include "platform/XdgFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unordered_set>

namespace AppScanner {
namespace {

// Roots are at depth 0: an entry is found at most four levels below its root.
constexpr int maxDepth = 3;

struct Listed {
    std::string name;
    unsigned char type; // d_type: DT_DIR, DT_REG, DT_LNK, ... or DT_UNKNOWN
};

struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// A folder's entries without the hidden ones, sorted by name so that which of two
// entries with one identifier wins does not depend on the file system's order.
// Nothing when the folder cannot be listed.
std::optional<std::vector<Listed>> list(const std::string& folder)
{
    const std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.c_str()));
    if (!dir)
        return std::nullopt;
    std::vector<Listed> entries;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr)
            break;
        if (entry->d_name[0] != '.')
            entries.push_back({entry->d_name, entry->d_type});
    }
    if (errno != 0)
        return std::nullopt;
    std::sort(entries.begin(), entries.end(), [](const Listed& a, const Listed& b) { return a.name < b.name; });
    return entries;
}

std::optional<std::string> realPath(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return std::string(resolved.get());
}

// Whether to descend: the entry's own directory flag, as the listing reports it. A
// link to a folder is a link, not a folder, so links are never followed into
// folders; that also keeps link loops out of the walk.
bool isFolder(const std::string& path, unsigned char type)
{
    if (type != DT_UNKNOWN)
        return type == DT_DIR;
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class Walk {
public:
    Walk(const EntryReader& reader, ScanCache* cache) : m_reader(reader), m_extension(reader.extension())
    {
        if (cache != nullptr)
            m_cachePass.emplace(*cache, reader);
    }

    void visitRoot(std::string root)
    {
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        // Paths end up in JSON, which holds only UTF-8.
        if (!unicode::isValidUtf8(root))
            return;
        if (const std::optional<std::string> resolved = realPath(root))
            visit(root, *resolved, {}, 0);
    }

    std::vector<AppInfo> takeResult() { return std::move(m_result); }

private:
    // folder: as listed; resolvedFolder: the same with links resolved. Since the walk
    // only enters real folders, an entry that is not itself a link resolves to
    // resolvedFolder + name without asking the file system.
    void visit(const std::string& folder, const std::string& resolvedFolder, const std::string& relative, int depth)
    {
        if (depth > maxDepth)
            return;
        const std::optional<std::vector<Listed>> entries = list(folder);
        if (!entries)
            return;
        for (const Listed& entry : *entries) {
            if (!unicode::isValidUtf8(entry.name))
                continue;
            std::string path = folder + '/' + entry.name;
            std::string below = relative.empty() ? entry.name : relative + '/' + entry.name;
            if (isEntryName(entry.name)) {
                std::string resolved = entry.type == DT_REG || entry.type == DT_DIR
                    ? resolvedFolder + '/' + entry.name
                    : realPath(path).value_or(path);
                consider({std::move(path), std::move(resolved), std::move(below)});
            } else if (isFolder(path, entry.type)) {
                visit(path, resolvedFolder + '/' + entry.name, below, depth + 1);
            }
        }
    }

    bool isEntryName(const std::string& name) const
    {
        return name.size() > m_extension.size() && name.ends_with(m_extension);
    }

    void consider(ScanEntry entry)
    {
        if (m_reader.isOwnEntry(entry))
            return;
        // One file reached twice, directly and through a link, counts where first reached.
        if (!m_seenPaths.insert(entry.resolved).second)
            return;
        if (std::optional<std::string> id = m_reader.identifier(entry); id && !m_seenIds.insert(std::move(*id)).second)
            return;
        if (std::optional<AppInfo> app = m_cachePass ? m_cachePass->read(entry) : m_reader.read(entry))
            m_result.push_back(std::move(*app));
    }

    const EntryReader& m_reader;
    const std::string_view m_extension;
    std::optional<ScanCache::Pass> m_cachePass;
    std::unordered_set<std::string> m_seenPaths;
    std::unordered_set<std::string> m_seenIds;
    std::vector<AppInfo> m_result;
};

} // namespace

std::vector<AppInfo> scan()
{
    return scan(searchRoots(), DesktopEntryReader {});
}

std::vector<AppInfo> scan(ScanCache& cache)
{
    return scan(searchRoots(), DesktopEntryReader {}, &cache);
}

std::vector<std::string> searchRoots()
{
    return searchRoots(isDemo() ? ScanMode::demo : ScanMode::normal);
}

bool isDemo()
{
    static const bool demo = [] {
        struct stat marker {};
        return ::stat((xdg::dataHome() + "/Tilewarden/.demo").c_str(), &marker) == 0;
    }();
    return demo;
}

std::vector<std::string> searchRoots(ScanMode mode)
{
    std::vector<std::string> roots;
    if (mode == ScanMode::normal)
        roots.push_back(xdg::dataHome() + "/applications");
    for (const std::string& dir : xdg::dataDirs())
        roots.push_back(dir + "/applications");
    return roots;
}

std::vector<AppInfo> scan(const std::vector<std::string>& roots, const EntryReader& reader, ScanCache* cache)
{
    Walk walk(reader, cache);
    for (const std::string& root : roots)
        walk.visitRoot(root);
    return walk.takeResult();
}

} // namespace AppScanner
