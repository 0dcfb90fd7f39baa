/*
 * Converts time points to and from two outside forms: a count of seconds from the start of 2001,
 * and UTC text in whole seconds. The two readers treat bad input differently: the numeric one
 * always yields a time, pulling extreme values to a limit, while the text one returns nothing. The
 * file name form is derived from the ISO text, so both change together. No state is kept between
 * calls.
 */
#include "catalog/Timestamp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace timestamp {
namespace {

using namespace std::chrono;

constexpr sys_seconds referenceDate = sys_days {year {2001} / January / 1};

// Does no bounds check; the caller must have verified the length. Signs and spaces fail, and value
// is then only partly built.
bool parseDigits(std::string_view text, std::size_t at, std::size_t count, int& value)
{
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

double secondsSinceReferenceDate(Timestamp time)
{
    return duration<double>(time - referenceDate).count();
}

Timestamp fromSecondsSinceReferenceDate(double seconds)
{
    // Clamp to what a time point can hold; hand-edited files may say anything.
    // Nanosecond time points reach about 292 years either side of 1970, and the
    // reference date is already 31 years on: 8e9 s (about 253 years) stays inside.
    constexpr double limit = 8.0e9;
    // NaN would pass through clamp unchanged, so it is replaced first. Infinities also become the
    // reference date, not the limit.
    if (!std::isfinite(seconds))
        seconds = 0;
    seconds = std::clamp(seconds, -limit, limit);
    return referenceDate + duration_cast<Timestamp::duration>(duration<double>(seconds));
}

std::string iso8601(Timestamp time)
{
    // Rounds towards the past, so half a second before 1970 prints as 23:59:59 on 31 December 1969
    // and the time of day is never negative.
    const auto seconds = floor<std::chrono::seconds>(time);
    const auto day = floor<days>(seconds);
    const year_month_day date {day};
    const hh_mm_ss clock {seconds - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
                  static_cast<long>(clock.seconds().count()));
    return text;
}

std::optional<Timestamp> parseIso8601(std::string_view text)
{
    // YYYY-MM-DDTHH:MM:SSZ
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != 't')
        || text[13] != ':' || text[16] != ':' || (text[19] != 'Z' && text[19] != 'z'))
        return std::nullopt;
    int y, mo, d, h, mi, s;
    if (!parseDigits(text, 0, 4, y) || !parseDigits(text, 5, 2, mo) || !parseDigits(text, 8, 2, d)
        || !parseDigits(text, 11, 2, h) || !parseDigits(text, 14, 2, mi) || !parseDigits(text, 17, 2, s))
        return std::nullopt;
    const year_month_day date {year {y}, month {static_cast<unsigned>(mo)}, day {static_cast<unsigned>(d)}};
    // Second 60 is let through for leap seconds and rolls over: 23:59:60 becomes 00:00:00 of the
    // next day.
    if (!date.ok() || h > 23 || mi > 59 || s > 60)
        return std::nullopt;
    // In seconds first: a nanosecond time point ends in 1677 and 2262, four-digit years do not.
    const sys_seconds parsed = sys_days {date} + hours {h} + minutes {mi} + seconds {s};
    // The limits are rounded inwards to whole seconds, so the comparison stays in seconds and the
    // conversion below cannot overflow.
    if (parsed < ceil<seconds>(Timestamp::min()) || parsed > floor<seconds>(Timestamp::max()))
        return std::nullopt;
    return Timestamp {parsed};
}

std::string fileNameStamp(Timestamp time)
{
    std::string text = iso8601(time);
    std::replace(text.begin(), text.end(), ':', '-');
    return text;
}

} // namespace timestamp
