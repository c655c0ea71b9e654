// File times as local day counts from 30 December 1899 (the fraction is the
// time of day, milliseconds included), made where a time is shown or written.
#pragma once

#include <optional>

#include "model/file_instant.h"

// The local time of `t`, exactly as localtime_r gives it, in the day count's
// sign-aware form; none when `t` is none or its local year lies outside 1 to
// 9999. Thread-safe; for the years 1800 to 2199 without a lock once the first
// time in about a year has been converted. A thread takes the zone in force
// (TZ, or /etc/localtime when TZ is unset) at its first call and again every
// 65,536 calls, and every thread after ReviewLocalZone.
std::optional<double> LocalDayCount(FileInstant t);

// Looks at the zone in force now, for the conversions of every thread that
// follow: a report or an export calls it first, so that it is written in the
// zone in force when it starts.
void ReviewLocalZone();
