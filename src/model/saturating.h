// Sums of byte counts that stop at the largest 64-bit value instead of
// wrapping: a total that no drive can reach must still not turn negative.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

inline int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

inline int64_t SaturatingSub(int64_t a, int64_t b) {
  int64_t difference;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// A count of units of `unitBytes` bytes, as bytes.
inline int64_t SaturatingBytes(uint64_t units, uint64_t unitBytes) {
  uint64_t bytes;
  if (__builtin_mul_overflow(units, unitBytes, &bytes) ||
      bytes > uint64_t{std::numeric_limits<int64_t>::max()})
    return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(bytes);
}

// Adds to a total that other threads add to at the same time.
inline void SaturatingAddShared(int64_t& total, int64_t add) {
  std::atomic_ref<int64_t> shared(total);
  int64_t seen = shared.load(std::memory_order_relaxed);
  while (!shared.compare_exchange_weak(seen, SaturatingAdd(seen, add), std::memory_order_relaxed)) {
  }
}
