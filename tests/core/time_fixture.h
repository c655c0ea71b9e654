// File times for tests: instants of civil UTC times, and a time zone in force
// for one scope.
#pragma once

#include <time.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "model/file_instant.h"
#include "scan/file_time.h"

// Days from 1970-01-01 of a proleptic Gregorian date.
inline int64_t DaysFromEpoch(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Seconds since the epoch of a civil time in UTC.
inline int64_t UtcSeconds(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DaysFromEpoch(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 + mi * 60 +
         s;
}

inline FileInstant UtcInstant(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return FileInstant::FromUnix(UtcSeconds(y, mo, d, h, mi, s), static_cast<uint32_t>(ms) * 1'000'000);
}

// How a failed expectation shows a time.
inline void PrintTo(const FileInstant& t, std::ostream* os) {
  if (t.known()) {
    *os << t.seconds() << "." << t.millisecond() << "s";
  } else {
    *os << "none";
  }
}

// TZ set to `zone` while it lives, for every thread's conversions; the zone
// before it afterwards.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    const char* old = std::getenv("TZ");
    hadZone_ = old != nullptr;
    if (hadZone_) saved_ = old;
    setenv("TZ", zone, 1);
    ReviewLocalZone();
  }
  ~ScopedZone() {
    if (hadZone_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    ReviewLocalZone();
  }
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;

 private:
  bool hadZone_ = false;
  std::string saved_;
};
