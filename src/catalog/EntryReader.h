#pragma once

#include "catalog/AppInfo.h"
#include "catalog/Timestamp.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

// One entry that a scan reached and whose name carries the reader's extension.
struct ScanEntry {
    std::string path;     // as listed: the root followed by the relative path, links kept
    std::string resolved; // every symbolic link resolved; the listed path when that fails
    std::string relative; // below the root, '/'-separated
};

// Answers a reader that is judging an entry whether a program can be found, and
// notes that the judgement rests on the answer.
class ProgramLookup {
public:
    virtual bool isFound(const std::string& program) = 0;

protected:
    ~ProgramLookup() = default;
};

// What a reader concluded about one entry.
struct EntryJudgement {
    std::optional<AppInfo> app; // as read() gives it
    // The same file, unchanged, would be judged alike under any name it is listed by
    // (the record's path aside, which is always the entry's), as long as the programs
    // looked up are found as before and the reader's context stays the same.
    bool reusable = false;
};

// One kind of application entry. The scan's walk is the same for every kind; the
// reader says which names are entries, who an entry is and whether it is shown.
// Readers hold no mutable state: one may serve several scans on several threads.
class EntryReader {
public:
    virtual ~EntryReader() = default;

    // The file-name ending that marks an entry, dot included, compared case-sensitively.
    // Entries are never descended into.
    virtual std::string_view extension() const = 0;

    // The program's own entry, which is never listed.
    virtual bool isOwnEntry(const ScanEntry& entry) const = 0;

    // The identity under which the first of several copies wins. Nothing when the entry
    // does not say; such an entry competes with no other.
    virtual std::optional<std::string> identifier(const ScanEntry& entry) const = 0;

    // The record to list, or nothing when the entry is not to be shown.
    virtual std::optional<AppInfo> read(const ScanEntry& entry) const = 0;

    // read() for a scan that keeps judgements: every program whose presence the
    // judgement rests on is asked about through `programs` before the entry is judged.
    // Unless a reader says otherwise, nothing it judges is kept.
    virtual EntryJudgement judge(const ScanEntry& entry, ProgramLookup& /*programs*/) const
    {
        return {read(entry), false};
    }

    // Whatever besides the entry files and the programs decides judgements (the locale,
    // the desktop, ...): judgements are kept only while it stays the same.
    virtual std::string judgementContext() const { return {}; }

    // Where a program is found now, searched for as the reader does; empty when it is
    // not. `foundBefore` is where the same search found it last, in the same context.
    virtual std::string locateProgram(const std::string& /*program*/, const std::string& /*foundBefore*/) const
    {
        return {};
    }
};

// The modification time of a file, links followed; nothing when it cannot be read.
std::optional<Timestamp> modificationTime(const std::string& path);
// The modification time that stat() reported.
Timestamp modificationTime(const struct stat& file);
