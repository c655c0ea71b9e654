// The local time zone's offsets from UTC over the years 1800 to 2199, taken
// from localtime_r once so that many threads can look them up without its
// global lock.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// Local minus UTC seconds at `sec` (UTC) as localtime_r's fields give it
// (leap seconds of a "right/" zone included); false when it fails.
bool LocalOffsetAt(int64_t sec, int64_t& offset);

// For the zone in force when each part of the years is first looked up: a part
// of about a year is asked of localtime_r once (a few hundred calls, under a
// lock of its own), then only read.
class ZoneOffsets {
 public:
  // LocalOffsetAt's answer; false outside the years covered or when
  // localtime_r failed for that part.
  bool Find(int64_t sec, int64_t& offset) {
    if (sec < kFirst || sec >= kPastLast) return false;
    const auto part = static_cast<std::size_t>((sec - kFirst) >> kPartShift);
    if (!ready_[part].load(std::memory_order_acquire)) Probe(part);
    const std::vector<Period>& periods = parts_[part];
    if (periods.empty()) return false;
    std::size_t i = 0;
    while (periods[i + 1].start <= sec) ++i;
    offset = periods[i].offset;
    return true;
  }

 private:
  // 1800-01-01T00:00Z and 2200-01-01T00:00Z.
  static constexpr int64_t kFirst = -5364662400;
  static constexpr int64_t kPastLast = 7258118400;
  // About 388 days.
  static constexpr int kPartShift = 25;
  static constexpr std::size_t kParts = ((kPastLast - kFirst) >> kPartShift) + 1;

  // An offset in force from `start` (UTC) to the next period's start.
  struct Period {
    int64_t start;
    int64_t offset;
  };

  void Probe(std::size_t part);

  std::mutex probing_;
  std::array<std::atomic<bool>, kParts> ready_{};
  // Each part's periods, the first from the part's start, the last a sentinel
  // that starts after every time; empty when localtime_r failed.
  std::array<std::vector<Period>, kParts> parts_;
};
