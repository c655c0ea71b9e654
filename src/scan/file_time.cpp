#include "scan/file_time.h"

#include <time.h>

#include <array>

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kSecondsPerHour = 3600;
// Days from 30 December 1899 to 1 January 1970.
constexpr int64_t kEpochDays = 25569;
// Local seconds since the epoch of 0001-01-01T00:00 and 10000-01-01T00:00.
constexpr int64_t kFirstLocal = -62135596800;
constexpr int64_t kPastLastLocal = 253402300800;
// No zone is further than a day from UTC; outside this range of UTC seconds
// the result is 0.0 whatever the offset, and localtime_r is not asked.
constexpr int64_t kFirstUtc = kFirstLocal - kSecondsPerDay;
constexpr int64_t kPastLastUtc = kPastLastLocal + kSecondsPerDay;

// glibc's localtime_r takes a global lock, and the reader converts three times
// per entry on every worker. The offset only changes at zone transitions, and
// no zone changes twice within an hour, so an hour of UTC whose first and last
// second have the same offset has that offset throughout. Hours with a
// transition are not cached.
struct OffsetSlot {
  int64_t hour = INT64_MIN;
  int64_t offset = 0;
};
constexpr size_t kSlots = 64;  // atime, mtime and btime usually fall in few hours
thread_local std::array<OffsetSlot, kSlots> offsetCache;

bool OffsetAt(int64_t sec, int64_t& offset) {
  const time_t t = static_cast<time_t>(sec);
  struct tm local;
  if (localtime_r(&t, &local) == nullptr) return false;
  offset = local.tm_gmtoff;
  return true;
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool LocalOffset(int64_t sec, int64_t& offset) {
  const int64_t hour = FloorDiv(sec, kSecondsPerHour);
  OffsetSlot& slot = offsetCache[static_cast<size_t>(hour) % kSlots];
  if (slot.hour == hour) {
    offset = slot.offset;
    return true;
  }
  if (!OffsetAt(sec, offset)) return false;
  int64_t first, last;
  if (OffsetAt(hour * kSecondsPerHour, first) &&
      OffsetAt(hour * kSecondsPerHour + kSecondsPerHour - 1, last) && first == offset && last == offset) {
    slot.hour = hour;
    slot.offset = offset;
  }
  return true;
}

}  // namespace

double FileTimeToDate(int64_t sec, uint32_t nsec) {
  if (sec < kFirstUtc || sec >= kPastLastUtc) return 0.0;
  int64_t offset;
  if (!LocalOffset(sec, offset)) return 0.0;
  const int64_t local = sec + offset;
  if (local < kFirstLocal || local >= kPastLastLocal) return 0.0;
  const int64_t days = FloorDiv(local, kSecondsPerDay);
  const int64_t secondOfDay = local - days * kSecondsPerDay;
  const int64_t millisecond = secondOfDay * 1000 + (nsec < 1000000000 ? nsec / 1000000 : 999);
  return static_cast<double>(days + kEpochDays) + static_cast<double>(millisecond) / 86400000.0;
}
