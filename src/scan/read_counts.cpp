/*
 * Builds the progress line from two grouped numbers and an elapsed time, limiting out-of-range
 * inputs first so that they still print sensibly.
 */
#include "scan/read_counts.h"

#include <algorithm>
#include <cstdio>

namespace {

// A count above INT64_MAX becomes INT64_MAX instead of turning negative in the cast.
int64_t Clamped(uint64_t n) { return static_cast<int64_t>(std::min<uint64_t>(n, INT64_MAX)); }

// Negative times count as 0; 3599 gives "59:59" and 3661 gives "1:01:01".
std::string ElapsedText(int64_t seconds) {
  seconds = std::max<int64_t>(seconds, 0);
  char text[32];
  if (seconds < 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  }
  return text;
}

}  // namespace

std::string ReadCountsText(uint64_t entries, uint64_t bytes, int64_t elapsedSeconds,
                           const LocaleFormat& locale) {
  return GroupedNumber(Clamped(entries), 0, locale) + " 項目  " + GroupedNumber(Clamped(bytes), 0, locale) +
         " ﾊﾞｲﾄ  " + ElapsedText(elapsedSeconds);
}
