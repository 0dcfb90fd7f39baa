#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

using Timestamp = std::chrono::system_clock::time_point;

namespace timestamp {

// The earliest representable time; stands in for an unknown date.
inline constexpr Timestamp distantPast = Timestamp::min();

// Seconds relative to 2001-01-01 00:00:00 UTC, the epoch of "since" in the
// missing-apps file.
double secondsSinceReferenceDate(Timestamp time);
Timestamp fromSecondsSinceReferenceDate(double seconds);

// ISO 8601 internet date-time in UTC with whole seconds: 2025-01-31T09:05:07Z.
std::string iso8601(Timestamp time);
// Accepts exactly the form iso8601() writes; a fractional-second form is rejected.
std::optional<Timestamp> parseIso8601(std::string_view text);

// The iso8601() text with every ':' replaced by '-', safe in file names.
std::string fileNameStamp(Timestamp time);

} // namespace timestamp
