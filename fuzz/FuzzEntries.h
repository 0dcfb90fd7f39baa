#pragma once

#include <optional>
#include <string>
#include <string_view>

// What each fuzz target does with one input. The fuzzers and the corpus replay in the
// normal tests call the same functions, so an input that once broke a reader keeps
// being checked by every test run.
//
// Each entry works in `scratch`, an existing folder it owns for the call (its content
// is replaced), and returns nothing when the input was handled correctly, or a
// description of the broken promise. Crashes, leaks and hangs speak for themselves.
namespace fuzz_entries {

using Finding = std::optional<std::string>;

// The saved layout: decoded in memory like the layout store does, written back and
// read again; then loaded from a file by the store, which must keep unusable bytes.
Finding layoutReader(std::string_view bytes, const std::string& scratch);

// The memory of vanished applications, in memory and through the store.
Finding missingAppsReader(std::string_view bytes, const std::string& scratch);

// An exchange document imported into a launcher model that knows a few applications.
Finding exchangeImport(std::string_view bytes, const std::string& scratch);

// A preferences file read by the store, queried, and rewritten by one change.
Finding preferencesReader(std::string_view bytes, const std::string& scratch);

// A tree of desktop entries generated from the input, then scanned. The input is a
// list of records separated by '\x1e'; a record's first line names the file below
// an "applications" folder ("b:" first: the second root), the rest is its content.
// A first line "name -> target" makes a symbolic link instead.
Finding desktopEntriesScan(std::string_view bytes, const std::string& scratch);

} // namespace fuzz_entries
