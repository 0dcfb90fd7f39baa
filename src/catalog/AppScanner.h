#pragma once

#include "catalog/AppInfo.h"
#include "catalog/ScanMode.h"

#include <string>
#include <vector>

class EntryReader;
class ScanCache;

// Finds the installed applications. Never fails: unreadable folders, broken links
// and rejected entries only shorten the result.
namespace AppScanner {

// Every application found on the search roots, in discovery order.
std::vector<AppInfo> scan();

// The same, judging again only the entries that changed since the scans that
// filled `cache`.
std::vector<AppInfo> scan(ScanCache& cache);

// The folders where a scan starts, in scan order.
std::vector<std::string> searchRoots();

// Demo mode: the marker file ".demo" exists in the support folder. Decided once per
// process, on first use, safely from any thread.
bool isDemo();

// The desktop-entry roots of a mode: "applications" in $XDG_DATA_HOME, then in each
// of $XDG_DATA_DIRS; demo mode leaves out the user's own folder. Read from the
// environment on every call.
std::vector<std::string> searchRoots(ScanMode mode);

// The walk behind scan(), over explicit roots and for any kind of entry. Folders down
// to three levels below a root are listed, in byte order of their names; hidden
// names are skipped; the first entry reached for a file, and for an identifier, wins.
// With a cache, entries are judged through it.
std::vector<AppInfo> scan(const std::vector<std::string>& roots, const EntryReader& reader, ScanCache* cache = nullptr);

} // namespace AppScanner
