#pragma once

#include "catalog/AppInfo.h"
#include "catalog/EntryReader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What earlier scans concluded about each entry file, so that a rescan judges again
// only the files that changed. A judgement is kept per file (device and inode) and
// stands while the file's size, modification and change times stay, the programs it
// looked up are found or missing as before, and the reader's context is unchanged.
//
// Owned by whoever runs the scans. Scans that share a cache take turns: each one holds
// it from start to end, on whichever thread it runs.
class ScanCache {
public:
    ScanCache() = default;
    ScanCache(const ScanCache&) = delete;
    ScanCache& operator=(const ScanCache&) = delete;

    // Judgements kept.
    std::size_t size() const;

    // Everything kept, as bytes that restore() takes back: the cache outlives a run of
    // the program in a file.
    std::string serialized() const;
    // Replaces what is kept with bytes from serialized(). False, with nothing kept, for
    // bytes that are damaged or of another version. What is restored stands only as a
    // pass's own judgements do: the next pass checks every file's stamp, the programs
    // looked up and the reader's context again.
    bool restore(std::string_view bytes);
    // Goes up whenever a pass ends having judged something again or forgotten it.
    std::uint64_t revision() const;

    // One scan's use of the cache. Judgements come from the cache where they still
    // stand and from the reader otherwise; what the scan did not reach is forgotten
    // when it ends.
    class Pass {
    public:
        Pass(ScanCache& cache, const EntryReader& reader);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

        std::optional<AppInfo> read(const ScanEntry& entry);

    private:
        struct Lookups;

        ScanCache& m_cache;
        const EntryReader& m_reader;
        std::unique_lock<std::mutex> m_lock;
        std::int64_t m_settledBefore; // nanoseconds since the epoch
    };

private:
    struct FileId {
        std::uint64_t device;
        std::uint64_t inode;
        friend bool operator==(const FileId&, const FileId&) = default;
    };
    struct FileIdHash {
        std::size_t operator()(const FileId& id) const;
    };
    struct Stamp {
        std::int64_t size;
        std::int64_t modified; // nanoseconds since the epoch
        std::int64_t changed;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    struct Program {
        std::string foundAt; // empty: not found
        std::uint64_t checkedIn = 0; // the pass that last looked
        bool marked = false;
    };
    using ProgramSlot = std::unordered_map<std::string, Program>::value_type;
    // A desktop entry rests on its TryExec and its Exec program at most.
    static constexpr std::size_t maxPrograms = 2;
    struct Judgement {
        Stamp stamp;
        std::optional<Timestamp> modified;
        std::string name;
        std::string genericName;
        std::vector<std::string> keywords;
        std::string program;
        std::array<ProgramSlot*, maxPrograms> programs {};
        std::uint64_t seenIn = 0; // the pass that last reached the file
        std::uint8_t programCount = 0;
        std::uint8_t foundMask = 0; // bit i: programs[i] was found
        bool shown = false;
    };

    bool isFound(ProgramSlot& program, const EntryReader& reader);
    bool stillStands(const Judgement& judgement, const EntryReader& reader);
    void forgetUnreached();

    mutable std::mutex m_mutex;
    std::string m_context;
    std::uint64_t m_pass = 0;
    bool m_changed = false; // this pass judged or forgot something
    std::uint64_t m_revision = 0;
    std::unordered_map<FileId, Judgement, FileIdHash> m_judgements;
    std::unordered_map<std::string, Program> m_programs;
};
