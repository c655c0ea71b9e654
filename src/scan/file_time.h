// File times as local day counts from 30 December 1899 (the fraction is the
// time of day, milliseconds included); 0.0 means no time.
#pragma once

#include <cstdint>

// The local time of `sec`.`nsec` after the epoch (UTC), exactly as localtime_r
// gives it, in the day count's sign-aware form; 0.0 when its local year lies
// outside 1 to 9999. Thread-safe; for the years 1800 to 2199 without a lock
// once the first time in about a year has been converted. Each thread takes the
// zone in force (TZ, or /etc/localtime when TZ is unset) at its first call and
// again every 65,536 calls: the reader's workers are new threads for every
// read, so each read converts in the zone in force when it starts.
double FileTimeToDate(int64_t sec, uint32_t nsec);
