#pragma once

#include "catalog/Timestamp.h"

#include <cstddef>
#include <functional>
#include <vector>

// Which backups of the layout to keep: the newest few, and the newest of each of the last
// days, so that a busy afternoon of changes never pushes out last week's arrangement.
namespace backup_rotation {

inline constexpr std::size_t latestKept = 10;
inline constexpr long long daysKept = 7;

// A day number that grows by one at each midnight of the user's calendar.
using DayOf = std::function<long long(Timestamp)>;

// The indexes into `times` of the backups to delete, in no particular order. Kept: the
// latestKept newest, and the newest of each day from daysKept - 1 days before `now`'s day
// up to `now`'s day. Backups dated after `now` (a clock set back) count among the newest.
std::vector<std::size_t> toRemove(const std::vector<Timestamp>& times, Timestamp now, const DayOf& dayOf);

// The day in the local time zone.
long long localDay(Timestamp time);

} // namespace backup_rotation
