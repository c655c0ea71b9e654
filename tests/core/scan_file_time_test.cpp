// FileTimeToDate against localtime_r itself, in zones with odd offsets and
// transitions, including the hours next to a transition that the offset
// cache must not paper over.
#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "scan/file_time.h"

namespace {

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The day count straight from localtime_r's fields.
double Reference(int64_t sec, uint32_t nsec) {
  const time_t t = static_cast<time_t>(sec);
  struct tm local;
  if (localtime_r(&t, &local) == nullptr) return 0.0;
  const int64_t year = int64_t{local.tm_year} + 1900;
  if (year < 1 || year > 9999) return 0.0;
  const int64_t days = DaysFromCivil(year, local.tm_mon + 1, local.tm_mday) + 25569;
  const int64_t ms = ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000LL + nsec / 1000000;
  return static_cast<double>(days) + static_cast<double>(ms) / 86400000.0;
}

// Runs `check` in a fresh thread (so with a fresh offset cache) under `zone`.
void InZone(const char* zone, const std::function<void()>& check) {
  const char* old = std::getenv("TZ");
  const std::string saved = old != nullptr ? old : "";
  setenv("TZ", zone, 1);
  tzset();
  std::thread(check).join();
  if (old != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(ScanFileTime, MatchesLocaltimeInEveryZone) {
  const std::vector<const char*> zones = {"UTC0",
                                          "Asia/Tokyo",
                                          "Europe/Berlin",
                                          "Australia/Lord_Howe",
                                          "America/St_Johns",
                                          "Europe/Amsterdam",
                                          "CET-1CEST,M3.5.0,M10.5.0/3"};
  std::vector<int64_t> times = {
      0, 1, -1, 86399, 1700000000, -2208988800 /* 1900 */, -5000000000, 253402300799 - 86400 * 2};
  // Every 10 minutes over the spring and autumn transitions of 2024 in
  // Europe and Lord Howe, and across the Dutch LMT offset of 1890.
  for (int64_t base : {1711846800LL, 1729990800LL, 1712415600LL, 1727539200LL, -2450995200LL})
    for (int64_t step = -4 * 3600; step <= 4 * 3600; step += 600) times.push_back(base + step);
  for (const char* zone : zones) {
    InZone(zone, [&] {
      SCOPED_TRACE(zone);
      // Twice: once filling the cache, once answering from it.
      for (int pass = 0; pass < 2; ++pass)
        for (int64_t t : times) EXPECT_EQ(FileTimeToDate(t, 123456789), Reference(t, 123456789)) << t;
    });
  }
}

TEST(ScanFileTime, EdgesOfTheRange) {
  InZone("UTC0", [] {
    EXPECT_EQ(FileTimeToDate(0, 0), 25569.0);  // the epoch is a real time
    EXPECT_EQ(FileTimeToDate(0, 999999999), 25569.0 + 999.0 / 86400000.0);
    EXPECT_EQ(FileTimeToDate(-2209161600, 0), 0.0);  // 30 December 1899 itself
    EXPECT_EQ(FileTimeToDate(253402300799, 0), 2958465.0 + 86399000.0 / 86400000.0);  // 9999-12-31 23:59:59
    EXPECT_EQ(FileTimeToDate(253402300800, 0), 0.0);                                  // year 10000
    EXPECT_EQ(FileTimeToDate(-62135596800, 0), -693593.0);                            // 0001-01-01
    EXPECT_EQ(FileTimeToDate(-62135596801, 0), 0.0);
    EXPECT_EQ(FileTimeToDate(INT64_MAX, 0), 0.0);
    EXPECT_EQ(FileTimeToDate(INT64_MIN, 0), 0.0);
  });
  // The year limit is a local one.
  InZone("Asia/Tokyo", [] { EXPECT_EQ(FileTimeToDate(253402300799 - 3600, 0), 0.0); });
}

}  // namespace
