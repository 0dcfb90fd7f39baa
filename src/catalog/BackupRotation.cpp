/*
 * Picks the backups to delete by marking those to keep. Two rules set marks in one shared array,
 * the first by rank and the second by calendar day, and both walk the same newest-first list of
 * indexes. Whatever neither rule marks is returned. Days come from a function the caller passes
 * in, and localDay has the signature for it.
 */
#include "catalog/BackupRotation.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <numeric>

namespace backup_rotation {

std::vector<std::size_t> toRemove(const std::vector<Timestamp>& times, Timestamp now, const DayOf& dayOf)
{
    std::vector<std::size_t> newestFirst(times.size());
    std::iota(newestFirst.begin(), newestFirst.end(), std::size_t {0});
    // Indexes are sorted, not times, so marks refer to the caller's order. Among equal times the
    // lower index counts as newer.
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [&](std::size_t a, std::size_t b) { return times[a] > times[b]; });

    std::vector<bool> keep(times.size(), false);
    for (std::size_t rank = 0; rank < newestFirst.size() && rank < latestKept; ++rank)
        keep[newestFirst[rank]] = true;

    const long long today = dayOf(now);
    std::map<long long, bool> dayHasOne;
    for (const std::size_t index : newestFirst) {
        const long long day = dayOf(times[index]);
        // With today 100 and daysKept 7, days 94 to 100 pass and 93 is skipped. The walk is newest
        // first, so the first backup met on a day is that day's newest.
        if (day > today || day <= today - daysKept || dayHasOne[day])
            continue;
        dayHasOne[day] = true;
        keep[index] = true;
    }

    std::vector<std::size_t> removed;
    for (std::size_t index = 0; index < times.size(); ++index) {
        if (!keep[index])
            removed.push_back(index);
    }
    return removed;
}

long long localDay(Timestamp time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local {};
    localtime_r(&seconds, &local);
    // Days since 1970-01-01 of the local calendar date (a proleptic Gregorian count).
    const std::chrono::year_month_day date {std::chrono::year {local.tm_year + 1900},
                                            std::chrono::month {static_cast<unsigned>(local.tm_mon + 1)},
                                            std::chrono::day {static_cast<unsigned>(local.tm_mday)}};
    return std::chrono::sys_days {date}.time_since_epoch().count();
}

} // namespace backup_rotation
