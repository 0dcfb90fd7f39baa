/*
 * Makes, lists, reads back and thins out the backup folders. The folder names are the index:
 * names() keeps the entries that timeOfName() accepts, and newest(), list(), makeIfDue() and
 * rotate() work from its result, so nothing but the options is held in memory. make() encodes both
 * files, stops early when the newest backup holds the same bytes, and otherwise fills a temporary
 * folder, renames it to its stamp and then rotates. list() and load() read through readBackup(),
 * which takes an absent memory file for an empty memory but an absent layout for damage.
 */
#include "catalog/LayoutBackups.h"

#include "catalog/AtomicFile.h"
#include "catalog/LayoutFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view layoutFile = "layout.json";
constexpr std::string_view missingAppsFile = "missing-apps.json";
constexpr std::string_view temporaryPrefix = ".incoming-";
// Far above any layout, and a guard against a huge file put there by mistake.
constexpr std::size_t maxFileSize = 256u * 1024 * 1024;
// A half-built backup younger than this may still be in the making by another process.
constexpr auto abandonedAfter = std::chrono::hours {1};
// A second backup within one second gets "-2", then "-3"…; beyond this, something is wrong.
constexpr int maxNamesPerSecond = 100;
// "2026-12-17T06-30-00Z"
constexpr std::size_t stampLength = 20;

Timestamp systemNow()
{
    return std::chrono::system_clock::now();
}

std::string join(const std::string& folder, std::string_view name)
{
    return folder + "/" + std::string(name);
}

// What a backup's folder holds, or nothing when its layout cannot be used.
std::optional<LayoutBackups::Content> readBackup(const std::string& path)
{
    const auto layout = atomic_file::readContent(join(path, layoutFile), maxFileSize);
    if (layout.status != atomic_file::Content::Status::read)
        return std::nullopt;
    auto items = layout_files::decodeLayout(layout.bytes);
    if (!items)
        return std::nullopt;
    LayoutBackups::Content content {std::move(*items), {}};
    const auto memory = atomic_file::readContent(join(path, missingAppsFile), maxFileSize);
    if (memory.status == atomic_file::Content::Status::missing)
        return content; // the memory was empty
    // A memory file that is there but cannot be read spoils the whole backup; returning the layout
    // alone would pass off a lost memory as an empty one.
    if (memory.status != atomic_file::Content::Status::read)
        return std::nullopt;
    auto missing = layout_files::decodeMissingApps(memory.bytes);
    if (!missing)
        return std::nullopt;
    content.missingApps = std::move(*missing);
    return content;
}

bool taken(const std::string& path)
{
    // lstat looks at the name itself, so a dangling link counts as taken too.
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// Whether backup `a` was made after backup `b`: by the time the names give, then by the
// number within the second ("…Z-10" after "…Z-9").
bool madeLater(const std::string& a, const std::string& b)
{
    // Both names must have passed timeOfName(), because the results are dereferenced unchecked;
    // names() sees to that for newest() and list().
    const Timestamp timeA = *LayoutBackups::timeOfName(a);
    const Timestamp timeB = *LayoutBackups::timeOfName(b);
    if (timeA != timeB)
        return timeA > timeB;
    // Suffixes have no leading zeros, so the longer name has the higher number. Compared as text
    // alone, "-9" would rank as later than "-10". The name without a suffix is the shortest and so
    // the earliest of its second.
    if (a.size() != b.size())
        return a.size() > b.size();
    return a > b;
}

Error failure(std::string_view what, const std::string& path, int error)
{
    return Error {std::string(what) + " " + path + ": " + std::strerror(error)};
}

} // namespace

LayoutBackups::LayoutBackups(Options options)
    : m_options(std::move(options))
{
    // Both defaults are filled in here once, so the other methods call them without a check.
    if (!m_options.now)
        m_options.now = systemNow;
    if (!m_options.dayOf)
        m_options.dayOf = backup_rotation::localDay;
}

std::optional<Timestamp> LayoutBackups::timeOfName(const std::string& name)
{
    if (name.size() < stampLength)
        return std::nullopt;
    std::string stamp = name.substr(0, stampLength);
    if (stamp[13] != '-' || stamp[16] != '-')
        return std::nullopt;
    // The stamp has dashes where ISO 8601 has colons: "2026-12-17T06-30-00Z" becomes
    // "2026-12-17T06:30:00Z" for the parser.
    stamp[13] = ':';
    stamp[16] = ':';
    const auto time = timestamp::parseIso8601(stamp);
    if (!time)
        return std::nullopt;
    const std::string_view suffix = std::string_view(name).substr(stampLength);
    if (suffix.empty())
        return time;
    // "-2" and up, as make() numbers them.
    if (suffix.size() < 2 || suffix[0] != '-' || suffix[1] == '0' || suffix == "-1")
        return std::nullopt;
    // Four characters are the dash and three digits, enough for "-100", the highest number make()
    // gives. Allowing digits alone also keeps a slash out of the suffix.
    if (!std::all_of(suffix.begin() + 1, suffix.end(), [](char c) { return c >= '0' && c <= '9'; }) || suffix.size() > 4)
        return std::nullopt;
    return time;
}

Expected<std::string> LayoutBackups::make(const Layout& items, const LayoutReconciler::MissingApps& missingApps)
{
    // Encoding comes before any work on the disk, so a name that cannot be stored leaves nothing
    // to clean up.
    const auto layoutBytes = layout_files::encodeLayout(items);
    const auto memoryBytes = layout_files::encodeMissingApps(missingApps);
    if (!layoutBytes || !memoryBytes)
        return Error {"the layout holds a name that cannot be stored"};
    // holds() matches a backup without a memory file against empty text, so an empty memory must
    // be passed as that; its JSON form is not empty and would make every such backup look
    // different.
    const std::string stored = missingApps.empty() ? std::string() : *memoryBytes;
    if (const auto last = newest(); last && holds(*last, *layoutBytes, stored))
        return *last;

    // An error here shows up below, where mkdtemp fails without a usable folder and gives the
    // reason.
    std::error_code ignored;
    fs::create_directories(m_options.folder, ignored);
    // Set on each backup made, so a folder that already existed with wider rights is narrowed to
    // its owner as well.
    chmod(m_options.folder.c_str(), 0700);
    removeAbandonedTemporaries();

    // Built inside the backup folder, so the final rename does not have to leave it. The name has
    // 16 characters, fewer than a stamp, so names() passes over it.
    std::string temporary = join(m_options.folder, std::string(temporaryPrefix) + "XXXXXX");
    if (mkdtemp(temporary.data()) == nullptr)
        return failure("cannot create", temporary, errno);
    // The error returns below go through here so that no half-built folder stays behind; the first
    // error is the one reported, whatever the removal does.
    const auto abandon = [&](Error error) -> Expected<std::string> {
        fs::remove_all(temporary, ignored);
        return error;
    };
    if (auto written = atomic_file::write(join(temporary, layoutFile), *layoutBytes); !written)
        return abandon(written.error());
    if (!missingApps.empty()) {
        if (auto written = atomic_file::write(join(temporary, missingAppsFile), *memoryBytes); !written)
            return abandon(written.error());
    }

    // The clock is read once, so all tries share one stamp and differ only in their number.
    const std::string stamp = timestamp::fileNameStamp(m_options.now());
    for (int number = 1; number <= maxNamesPerSecond; ++number) {
        const std::string name = number == 1 ? stamp : stamp + "-" + std::to_string(number);
        const std::string path = join(m_options.folder, name);
        if (taken(path))
            continue;
        const auto moved = atomic_file::move(temporary, path);
        if (moved) {
            // The new backup has its final name by now, so rotate() counts it among the rest.
            rotate();
            return name;
        }
        // Another process took the name in the meantime: the next one.
        if (!taken(path))
            return abandon(moved.error());
    }
    return abandon(Error {"too many backups at " + stamp});
}

std::optional<std::string> LayoutBackups::makeIfDue(const Layout& items,
                                                    const LayoutReconciler::MissingApps& missingApps)
{
    const Timestamp now = m_options.now();
    // All names are looked at, not just newest(): a backup dated in the future would come out
    // newest and hide one made an hour ago. One made exactly 24 hours ago no longer counts as
    // recent, so a new one is due.
    for (const auto& name : names()) {
        const auto madeAt = timeOfName(name);
        // One dated after now (a clock set back since) says nothing about the last day.
        if (madeAt && *madeAt <= now && now - *madeAt < dailyInterval)
            return std::nullopt;
    }
    // With an unchanged layout and memory this yields the newest backup's old name; its date stays
    // as it was, so the next call finds a backup due again.
    auto made = make(items, missingApps);
    if (!made)
        return std::nullopt;
    return std::move(made).value();
}

std::vector<std::string> LayoutBackups::names() const
{
    std::vector<std::string> found;
    std::error_code error;
    // With error codes instead of exceptions, a folder that does not exist gives an empty list,
    // and an error on the way ends the list early. The order is whatever the file system yields.
    for (fs::directory_iterator entry(m_options.folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (timeOfName(name))
            found.push_back(std::move(name));
    }
    return found;
}

std::optional<std::string> LayoutBackups::newest() const
{
    const std::vector<std::string> all = names();
    // madeLater sorts newest first, so the minimum in that order is the newest backup.
    const auto found = std::min_element(all.begin(), all.end(), madeLater);
    if (found == all.end())
        return std::nullopt;
    return *found;
}

bool LayoutBackups::holds(const std::string& name, const std::string& layoutBytes,
                          const std::string& memoryBytes) const
{
    const std::string folder = join(m_options.folder, name);
    const auto layout = atomic_file::readContent(join(folder, layoutFile), maxFileSize);
    // Bytes are compared without decoding, so a damaged newest backup counts as different and
    // make() goes on to build another.
    if (layout.status != atomic_file::Content::Status::read || layout.bytes != layoutBytes)
        return false;
    const auto memory = atomic_file::readContent(join(folder, missingAppsFile), maxFileSize);
    if (memory.status == atomic_file::Content::Status::missing)
        return memoryBytes.empty();
    return memory.status == atomic_file::Content::Status::read && memory.bytes == memoryBytes;
}

bool LayoutBackups::contains(const std::string& name) const
{
    return timeOfName(name) && taken(join(m_options.folder, name));
}

std::vector<LayoutBackups::Summary> LayoutBackups::list() const
{
    std::vector<Summary> summaries;
    for (const auto& name : names()) {
        Summary summary {name, *timeOfName(name)};
        // Each backup is read and decoded in full for its counts, so the cost grows with the
        // number and size of the backups.
        if (const auto content = readBackup(join(m_options.folder, name))) {
            summary.appCount = static_cast<long long>(allPaths(content->items).size());
            summary.folderCount = std::count_if(content->items.begin(), content->items.end(),
                                                [](const LaunchItem& item) { return item.isFolder(); });
        } else {
            summary.damaged = true;
        }
        summaries.push_back(std::move(summary));
    }
    std::sort(summaries.begin(), summaries.end(),
              [](const Summary& a, const Summary& b) { return madeLater(a.name, b.name); });
    return summaries;
}

std::optional<LayoutBackups::Content> LayoutBackups::load(const std::string& name) const
{
    if (!timeOfName(name))
        return std::nullopt;
    return readBackup(join(m_options.folder, name));
}

void LayoutBackups::rotate()
{
    const std::vector<std::string> all = names();
    std::vector<Timestamp> times;
    times.reserve(all.size());
    for (const auto& name : all)
        times.push_back(*timeOfName(name));
    // The indexes refer to times, which must therefore stay in step with all.
    for (const std::size_t index : backup_rotation::toRemove(times, m_options.now(), m_options.dayOf)) {
        // A backup that cannot be deleted stays in the folder and is considered again at the next
        // rotation.
        std::error_code ignored;
        fs::remove_all(join(m_options.folder, all[index]), ignored);
    }
}

void LayoutBackups::removeAbandonedTemporaries() const
{
    // File times have a clock of their own; a system_clock time could not be subtracted from them.
    const auto now = fs::file_time_type::clock::now();
    std::error_code error;
    for (fs::directory_iterator entry(m_options.folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (!entry->path().filename().string().starts_with(temporaryPrefix))
            continue;
        std::error_code ignored;
        // The folder may be renamed or removed by its own process just now; the error then leaves
        // it alone.
        const auto modified = fs::last_write_time(entry->path(), ignored);
        if (!ignored && now - modified > abandonedAfter)
            fs::remove_all(entry->path(), ignored);
    }
}
