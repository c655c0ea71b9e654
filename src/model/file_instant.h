// A file time as the instant the file system gave it, independent of any
// time zone: whole milliseconds since the epoch (UTC), or none. The local day
// count is made from it only where a time is shown, written or compared by
// date (LocalDayCount in scan/file_time.h).
#pragma once

#include <compare>
#include <cstdint>

class FileInstant {
 public:
  // None.
  constexpr FileInstant() = default;

  // `sec`.`nsec` after the epoch, cut to the millisecond (a `nsec` of a
  // second or more counts as its last millisecond); none where no zone could
  // put it into the years 1 to 9999, which the day count holds.
  static constexpr FileInstant FromUnix(int64_t sec, uint32_t nsec) {
    if (sec < kFirstSecond || sec >= kPastLastSecond) return {};
    return FileInstant(sec * 1000 + (nsec < 1'000'000'000 ? nsec / 1'000'000 : 999));
  }

  // `ms` milliseconds after the epoch; none outside FromUnix's range.
  static constexpr FileInstant FromMilliseconds(int64_t ms) {
    if (ms < kFirstSecond * 1000 || ms >= kPastLastSecond * 1000) return {};
    return FileInstant(ms);
  }

  constexpr bool known() const { return ms_ != kNone; }
  // Milliseconds since the epoch; only for a known time.
  constexpr int64_t milliseconds() const { return ms_; }
  // Whole seconds since the epoch, rounded down (before 1970 too); only for
  // a known time.
  constexpr int64_t seconds() const { return ms_ / 1000 - (ms_ % 1000 < 0 ? 1 : 0); }
  // The milliseconds past `seconds()`, 0 to 999.
  constexpr uint32_t millisecond() const { return static_cast<uint32_t>(ms_ - seconds() * 1000); }

  // None comes before every time.
  constexpr auto operator<=>(const FileInstant&) const = default;

  // 0001-01-01T00:00Z and 10000-01-01T00:00Z, each a day further out: no
  // zone is a day or more away from UTC.
  static constexpr int64_t kFirstSecond = -62135596800 - 86400;
  static constexpr int64_t kPastLastSecond = 253402300800 + 86400;

 private:
  static constexpr int64_t kNone = INT64_MIN;
  constexpr explicit FileInstant(int64_t ms) : ms_(ms) {}

  int64_t ms_ = kNone;
};
