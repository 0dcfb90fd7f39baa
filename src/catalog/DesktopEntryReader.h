#pragma once

#include "catalog/EntryReader.h"

// Desktop entries (".desktop" files below an "applications" folder), read and judged by
// GIO. The only place where the core reaches GIO.
class DesktopEntryReader final : public EntryReader {
public:
    // The program's own entry, never listed.
    static constexpr std::string_view ownId = "tilewarden.desktop";

    // The desktop-file ID of an entry at a path below its "applications" folder:
    // "kde/foo.desktop" is "kde-foo.desktop".
    static std::string desktopFileId(std::string_view relative);

    std::string_view extension() const override { return ".desktop"; }
    bool isOwnEntry(const ScanEntry& entry) const override;
    std::optional<std::string> identifier(const ScanEntry& entry) const override;
    std::optional<AppInfo> read(const ScanEntry& entry) const override;
    EntryJudgement judge(const ScanEntry& entry, ProgramLookup& programs) const override;
    std::string judgementContext() const override;
    std::string locateProgram(const std::string& program, const std::string& foundBefore) const override;
};
