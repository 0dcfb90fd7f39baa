/*
 * Remembers what was judged about each entry file, keyed by device and inode, so an unchanged file
 * is not judged again on the next scan. A Pass locks the cache for its whole life: its constructor
 * starts a new pass number, read() reuses or renews judgements, and its destructor drops those not
 * reached. A judgement also rests on which programs were found, so those answers are kept with it
 * and checked again.
 */
#include "catalog/ScanCache.h"

#include <chrono>
#include <ctime>
#include <sys/stat.h>

namespace {

// File systems stamp times coarsely (a clock tick, on some two seconds) and clocks of
// network file systems drift: a file modified this recently could be written again
// without its stamp changing, so its judgement is not kept.
constexpr std::chrono::nanoseconds settlingTime = std::chrono::seconds(2);

std::int64_t nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

std::size_t ScanCache::FileIdHash::operator()(const FileId& id) const
{
    // The multiplication spreads the device number over the high bits, so equal inodes on
    // different devices give different inputs.
    return std::hash<std::uint64_t> {}(id.inode ^ (id.device * 0x9E3779B97F4A7C15ULL));
}

std::size_t ScanCache::size() const
{
    const std::lock_guard lock(m_mutex);
    return m_judgements.size();
}

std::uint64_t ScanCache::revision() const
{
    const std::lock_guard lock(m_mutex);
    return m_revision;
}

// The programs a judgement asks about, noted for keeping it.
struct ScanCache::Pass::Lookups final : ProgramLookup {
    Lookups(ScanCache& cache, const EntryReader& reader) : cache(cache), reader(reader) { }

    bool isFound(const std::string& program) override
    {
        ProgramSlot& slot = *cache.m_programs.try_emplace(program).first;
        const bool found = cache.isFound(slot, reader);
        // A program beyond the limit is still answered but cannot be noted, so tooMany keeps
        // read() from storing a judgement that could not be fully checked later.
        if (count == maxPrograms) {
            tooMany = true;
        } else {
            // Bit i holds the answer for programs[i]: found, missing, found gives binary 101, or
            // 5.
            if (found)
                foundMask |= static_cast<std::uint8_t>(1U << count);
            programs[count++] = &slot;
        }
        return found;
    }

    ScanCache& cache;
    const EntryReader& reader;
    std::array<ProgramSlot*, maxPrograms> programs {};
    std::uint8_t count = 0;
    std::uint8_t foundMask = 0;
    bool tooMany = false;
};

ScanCache::Pass::Pass(ScanCache& cache, const EntryReader& reader)
    : m_cache(cache)
    , m_reader(reader)
    , m_lock(cache.m_mutex)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    m_settledBefore = nanoseconds(now) - settlingTime.count();

    // The new number makes every program's checkedIn and every judgement's seenIn out of date at
    // once.
    ++m_cache.m_pass;
    std::string context = std::string(reader.extension()) + '\n' + reader.judgementContext();
    // Judgements made under another extension or context do not apply, and they point into
    // m_programs, so both are emptied together.
    if (context != m_cache.m_context) {
        m_cache.m_judgements.clear();
        m_cache.m_programs.clear();
        m_cache.m_context = std::move(context);
    }
}

ScanCache::Pass::~Pass()
{
    // Runs before the members are destroyed, so the lock is still held.
    m_cache.forgetUnreached();
}

std::optional<AppInfo> ScanCache::Pass::read(const ScanEntry& entry)
{
    struct stat file {};
    if (::stat(entry.path.c_str(), &file) != 0)
        return m_reader.read(entry);
    const FileId id {static_cast<std::uint64_t>(file.st_dev), static_cast<std::uint64_t>(file.st_ino)};
    // The change time is included because a modification time can be set back after an edit.
    const Stamp stamp {static_cast<std::int64_t>(file.st_size), nanoseconds(file.st_mtim), nanoseconds(file.st_ctim)};

    auto known = m_cache.m_judgements.find(id);
    // The stamp is compared first, so programs are located only for files that are otherwise
    // unchanged.
    if (known != m_cache.m_judgements.end() && known->second.stamp == stamp
        && m_cache.stillStands(known->second, m_reader)) {
        Judgement& kept = known->second;
        kept.seenIn = m_cache.m_pass;
        // A file judged not to be shown is remembered too, and needs no new judgement.
        if (!kept.shown)
            return std::nullopt;
        return AppInfo {entry.path, kept.name, kept.modified, kept.genericName, kept.keywords, kept.program};
    }

    m_cache.m_changed = true;
    Lookups lookups(m_cache, m_reader);
    EntryJudgement judgement = m_reader.judge(entry, lookups);
    // A file modified one second before the pass began falls inside the two-second margin, so it
    // is judged again next time. Any older judgement goes too, as it no longer holds.
    if (!judgement.reusable || lookups.tooMany || stamp.modified >= m_settledBefore) {
        if (known != m_cache.m_judgements.end())
            m_cache.m_judgements.erase(known);
        return std::move(judgement.app);
    }

    // Lookups adds to m_programs, not m_judgements, so known is still valid after judge().
    Judgement& kept = known != m_cache.m_judgements.end() ? known->second : m_cache.m_judgements[id];
    kept.stamp = stamp;
    kept.shown = judgement.app.has_value();
    kept.modified = kept.shown ? judgement.app->modified : std::nullopt;
    kept.name = kept.shown ? judgement.app->name : std::string();
    kept.genericName = kept.shown ? judgement.app->genericName : std::string();
    kept.keywords = kept.shown ? judgement.app->keywords : std::vector<std::string>();
    kept.program = kept.shown ? judgement.app->program : std::string();
    kept.programs = lookups.programs;
    kept.programCount = lookups.count;
    kept.foundMask = lookups.foundMask;
    kept.seenIn = m_cache.m_pass;
    return std::move(judgement.app);
}

bool ScanCache::isFound(ProgramSlot& program, const EntryReader& reader)
{
    Program& state = program.second;
    // Each program is located at most once per pass, however many entries name it; an empty
    // foundAt means not found.
    if (state.checkedIn != m_pass) {
        state.foundAt = reader.locateProgram(program.first, state.foundAt);
        state.checkedIn = m_pass;
    }
    return !state.foundAt.empty();
}

bool ScanCache::stillStands(const Judgement& judgement, const EntryReader& reader)
{
    for (std::uint8_t i = 0; i < judgement.programCount; ++i) {
        const bool wasFound = (judgement.foundMask & (1U << i)) != 0;
        // A change either way counts: a program that has appeared overturns a judgement just as
        // one that has vanished does.
        if (isFound(*judgement.programs[i], reader) != wasFound)
            return false;
    }
    return true;
}

void ScanCache::forgetUnreached()
{
    const std::uint64_t pass = m_pass;
    // Judgements go before programs, since they hold pointers to the program slots.
    if (std::erase_if(m_judgements, [pass](const auto& item) { return item.second.seenIn != pass; }) > 0)
        m_changed = true;
    // With no judgement made or dropped, the revision stays and the programs in use are the same.
    if (!m_changed)
        return;
    m_changed = false;
    ++m_revision;
    for (auto& [name, program] : m_programs)
        program.marked = false;
    for (const auto& [id, judgement] : m_judgements) {
        for (std::uint8_t i = 0; i < judgement.programCount; ++i)
            judgement.programs[i]->second.marked = true;
    }
    // Only slots that no remaining judgement points to are erased, so no pointer is left dangling.
    std::erase_if(m_programs, [](const auto& item) { return !item.second.marked; });
}
