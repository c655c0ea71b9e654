// File times as local day counts from 30 December 1899 (the fraction is the
// time of day, milliseconds included); 0.0 means no time.
#pragma once

#include <cstdint>

// The local time of `sec`.`nsec` after the epoch (UTC), exactly as localtime_r
// gives it; 0.0 when its local year lies outside 1 to 9999. Thread-safe; each
// thread keeps its own cache of local-time offsets.
double FileTimeToDate(int64_t sec, uint32_t nsec);
