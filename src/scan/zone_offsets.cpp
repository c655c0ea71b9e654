#include "scan/zone_offsets.h"

#include <time.h>

#include <algorithm>

#include "model/text_format.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;

}  // namespace

bool LocalOffsetAt(int64_t sec, int64_t& offset) {
  const time_t t = static_cast<time_t>(sec);
  struct tm local;
  if (localtime_r(&t, &local) == nullptr) return false;
  // From the fields rather than tm_gmtoff, which leaves out leap seconds.
  const int64_t year = int64_t{local.tm_year} + 1900;
  double day;
  if (year < 1 || year > 9999 ||
      !EncodeDayCount({.year = static_cast<int>(year), .month = local.tm_mon + 1, .day = local.tm_mday}, day))
    return false;
  const int64_t localSeconds =
      static_cast<int64_t>(day) * kSecondsPerDay + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  // Day counts start on 30 December 1899, 25,569 days before the epoch.
  offset = localSeconds - 25569 * kSecondsPerDay - sec;
  return true;
}

void ZoneOffsets::Probe(std::size_t part) {
  const std::lock_guard<std::mutex> lock(probing_);
  if (ready_[part].load(std::memory_order_relaxed)) return;
  const int64_t first = kFirst + (static_cast<int64_t>(part) << kPartShift);
  const int64_t last = std::min(first + (int64_t{1} << kPartShift), kPastLast) - 1;
  std::vector<Period> periods;
  // Every zone of the time zone database keeps each offset for four days at
  // least, so a daily probe sees every change (a TZ rule of one's own that
  // keeps one for less than a day may be missed); each is then found to the
  // second.
  const auto probe = [&]() -> bool {
    int64_t offset;
    if (!LocalOffsetAt(first, offset)) return false;
    periods.push_back({first, offset});
    for (int64_t at = first; at < last;) {
      at = std::min(at + kSecondsPerDay, last);
      int64_t there;
      if (!LocalOffsetAt(at, there)) return false;
      while (there != periods.back().offset) {
        // The offset at lo is the last period's, at hi it is not.
        int64_t lo = std::max(periods.back().start, at - kSecondsPerDay);
        int64_t hi = at;
        while (hi - lo > 1) {
          const int64_t mid = lo + (hi - lo) / 2;
          if (!LocalOffsetAt(mid, offset)) return false;
          (offset == periods.back().offset ? lo : hi) = mid;
        }
        if (!LocalOffsetAt(hi, offset)) return false;
        periods.push_back({hi, offset});
      }
    }
    periods.push_back({INT64_MAX, 0});
    return true;
  };
  if (!probe()) periods.clear();
  parts_[part] = std::move(periods);
  ready_[part].store(true, std::memory_order_release);
}
