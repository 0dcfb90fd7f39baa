#pragma once

#include <string>
#include <string_view>

// How names are ordered for people: the current language's collation, case
// ignored, accents counted, runs of digits compared by value ("Name 2" before
// "Name 10"). Names are UTF-8; canonically equivalent spellings compare equal.
//
// Safe to call from any thread: each thread works on its own copy of the
// collator, refreshed when the collation language changes.
namespace name_collation {

// Negative, zero or positive as a sorts before, with or after b.
int localizedStandardCompare(std::string_view a, std::string_view b);

// A byte string whose plain byte order (std::string's operator<) agrees with
// localizedStandardCompare. Cheaper than repeated comparisons when sorting many
// names: build each key once, then sort by key.
std::string sortKey(std::string_view name);

// Switches the collation to a language code such as "de", "zh-Hans" or "pt_BR".
// An empty code returns to ICU's default locale, which it takes from the
// environment (LC_ALL, LANG); the C and POSIX locales collate like the root
// locale, never by code point. Affects every thread from its next comparison.
void setCollationLocale(std::string code);

} // namespace name_collation
