// FileTimeToDate against localtime_r itself, in zones with odd offsets and
// transitions: at the transitions to the second, over every hour of two
// centuries and at random instants, from one thread and from many at once.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "model/text_format.h"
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

// Local seconds since 1970 by localtime_r's fields; false when it fails or the
// year is outside 1 to 9999.
bool LocalSeconds(int64_t sec, int64_t& local) {
  const time_t t = static_cast<time_t>(sec);
  struct tm tm;
  if (localtime_r(&t, &tm) == nullptr) return false;
  const int64_t year = int64_t{tm.tm_year} + 1900;
  if (year < 1 || year > 9999) return false;
  local =
      DaysFromCivil(year, tm.tm_mon + 1, tm.tm_mday) * 86400 + (tm.tm_hour * 60 + tm.tm_min) * 60 + tm.tm_sec;
  return true;
}

// The day count of local seconds `local` since 1970; before 30 December 1899
// the day is negative and the time of day still counts forward.
double DayCountOfLocal(int64_t local, uint32_t nsec) {
  const int64_t days = (local >= 0 ? local / 86400 : -((-local + 86399) / 86400)) + 25569;
  const int64_t ms = (local - (days - 25569) * 86400) * 1000 + nsec / 1000000;
  const double time = static_cast<double>(ms) / 86400000.0;
  return days < 0 ? static_cast<double>(days) - time : static_cast<double>(days) + time;
}

// The day count straight from localtime_r's fields.
double Reference(int64_t sec, uint32_t nsec) {
  int64_t local;
  return LocalSeconds(sec, local) ? DayCountOfLocal(local, nsec) : 0.0;
}

// LocalDayCount of `sec`.`nsec`, 0.0 where it has none, as Reference gives it.
double DayCountAt(int64_t sec, uint32_t nsec) {
  return LocalDayCount(FileInstant::FromUnix(sec, nsec)).value_or(0.0);
}

// Runs `check` in a fresh thread under `zone`, as a read's workers run.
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

const std::vector<const char*> kZones = {"UTC0",
                                         "Asia/Tokyo",
                                         "Europe/Berlin",
                                         "Australia/Lord_Howe",
                                         "America/St_Johns",
                                         "Europe/Amsterdam",
                                         "CET-1CEST,M3.5.0,M10.5.0/3",
                                         "right/Europe/Berlin"};

// UTC seconds of 1 January of `year`.
int64_t YearStart(int64_t year) { return (DaysFromCivil(year, 1, 1)) * 86400; }

// Counts the times where FileTimeToDate differs from localtime_r and reports
// the first few.
struct Mismatches {
  int count = 0;
  void Check(int64_t t, uint32_t nsec, double want) {
    const double got = DayCountAt(t, nsec);
    if (got == want) return;
    if (++count <= 5) ADD_FAILURE() << "at " << t << ": " << got << " instead of " << want;
  }
  void Check(int64_t t, uint32_t nsec) { Check(t, nsec, Reference(t, nsec)); }
};

TEST(ScanFileTime, MatchesLocaltimeNearKnownTransitions) {
  std::vector<int64_t> times = {
      0, 1, -1, 86399, 1700000000, -2208988800 /* 1900 */, -5000000000, 253402300799 - 86400 * 2};
  // Every 10 minutes over the spring and autumn transitions of 2024 in
  // Europe and Lord Howe, and across the Dutch LMT offset of 1890.
  for (int64_t base : {1711846800LL, 1729990800LL, 1712415600LL, 1727539200LL, -2450995200LL})
    for (int64_t step = -4 * 3600; step <= 4 * 3600; step += 600) times.push_back(base + step);
  for (const char* zone : kZones) {
    InZone(zone, [&] {
      SCOPED_TRACE(zone);
      for (int pass = 0; pass < 2; ++pass)
        for (int64_t t : times) EXPECT_EQ(DayCountAt(t, 123456789), Reference(t, 123456789)) << t;
    });
  }
}

TEST(ScanFileTime, MatchesLocaltimeEveryHourAndAtEachChangeToTheSecond) {
  for (const char* zone : kZones) {
    InZone(zone, [&] {
      SCOPED_TRACE(zone);
      Mismatches m;
      int changes = 0;
      int64_t local;
      ASSERT_TRUE(LocalSeconds(YearStart(1890), local));
      for (int64_t t = YearStart(1890); t < YearStart(2110) && m.count == 0; t += 3600) {
        m.Check(t, 0, DayCountOfLocal(local, 0));
        int64_t next;
        ASSERT_TRUE(LocalSeconds(t + 3600, next));
        if (next - local != 3600) {
          // The offset changes within this hour: every minute of it, and
          // every second of the minutes around the change.
          ++changes;
          int64_t atMinute = local;
          for (int64_t minute = t; minute < t + 3600; minute += 60) {
            int64_t afterMinute;
            ASSERT_TRUE(LocalSeconds(minute + 60, afterMinute));
            m.Check(minute, 999999999, DayCountOfLocal(atMinute, 999999999));
            if (afterMinute - atMinute != 60)
              for (int64_t s = minute - 60; s < minute + 120; ++s) m.Check(s, 999999999);
            atMinute = afterMinute;
          }
        }
        local = next;
      }
      EXPECT_EQ(m.count, 0);
      if (std::string(zone) != "UTC0" && std::string(zone) != "Asia/Tokyo") {
        EXPECT_GT(changes, 100) << "the sweep must pass through the zone's changes";
      }
    });
  }
}

TEST(ScanFileTime, MatchesLocaltimeAtRandomInstants) {
  std::mt19937_64 random(20261220);
  std::vector<int64_t> times;
  const auto spread = [&](int64_t fromYear, int64_t toYear, int count) {
    std::uniform_int_distribution<int64_t> pick(YearStart(fromYear), YearStart(toYear) - 1);
    for (int i = 0; i < count; ++i) times.push_back(pick(random));
  };
  spread(1900, 2100, 200000);
  spread(1800, 1900, 20000);
  spread(2100, 2200, 20000);
  // Outside the years the table holds, localtime_r answers itself.
  spread(1, 1800, 5000);
  spread(2200, 9999, 5000);
  for (const char* zone : kZones) {
    InZone(zone, [&] {
      SCOPED_TRACE(zone);
      Mismatches m;
      for (size_t i = 0; i < times.size(); ++i)
        m.Check(times[i], static_cast<uint32_t>(i * 7919 % 1000000000));
      EXPECT_EQ(m.count, 0);
    });
  }
}

TEST(ScanFileTime, ManyThreadsAtOnceGetLocaltimesAnswers) {
  // Every thread starts on a zone none has converted in yet, so the table's
  // parts are first filled while others read it.
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int64_t> pick(YearStart(1900), YearStart(2100) - 1);
  std::vector<int64_t> times(40000);
  for (int64_t& t : times) t = pick(random);
  InZone("Australia/Lord_Howe", [&] {
    std::vector<double> want;
    for (int64_t t : times) want.push_back(Reference(t, 0));
    std::vector<int> wrong(16, 0);
    std::vector<std::thread> threads;
    for (size_t k = 0; k < wrong.size(); ++k)
      threads.emplace_back([&, k] {
        for (size_t i = 0; i < times.size(); ++i) {
          const size_t j = (i + k * 2503) % times.size();
          if (DayCountAt(times[j], 0) != want[j]) ++wrong[k];
        }
      });
    for (std::thread& t : threads) t.join();
    for (size_t k = 0; k < wrong.size(); ++k) EXPECT_EQ(wrong[k], 0) << "thread " << k;
  });
}

TEST(ScanFileTime, TimesBefore1899UseTheSignAwareDayCount) {
  InZone("UTC0", [] {
    // 1800-01-01 12:00 UTC shows as that day, not as 2 January.
    const CivilDateTime noon = DecodeDayCount(DayCountAt(-5364619200, 0));
    EXPECT_EQ(noon.year, 1800);
    EXPECT_EQ(noon.month, 1);
    EXPECT_EQ(noon.day, 1);
    EXPECT_EQ(noon.hour, 12);
    EXPECT_EQ(DayCountAt(-2209226400, 0), -1.25);  // 1899-12-29 06:00
    EXPECT_EQ(DayCountAt(-2209183200, 0), -1.75);  // 1899-12-29 18:00
    EXPECT_EQ(DayCountAt(-2209204800, 0), -1.5);   // 1899-12-29 12:00
  });
}

TEST(ScanFileTime, EdgesOfTheRange) {
  InZone("UTC0", [] {
    EXPECT_EQ(DayCountAt(0, 0), 25569.0);  // the epoch is a real time
    EXPECT_EQ(DayCountAt(0, 999999999), 25569.0 + 999.0 / 86400000.0);
    // 30 December 1899 itself is a time, the day count 0.
    EXPECT_EQ(LocalDayCount(FileInstant::FromUnix(-2209161600, 0)), 0.0);
    EXPECT_EQ(DayCountAt(253402300799, 0), 2958465.0 + 86399000.0 / 86400000.0);  // 9999-12-31 23:59:59
    EXPECT_EQ(DayCountAt(253402300800, 0), 0.0);                                  // year 10000
    EXPECT_EQ(DayCountAt(-62135596800, 0), -693593.0);                            // 0001-01-01
    EXPECT_EQ(DayCountAt(-62135596801, 0), 0.0);
    EXPECT_EQ(DayCountAt(INT64_MAX, 0), 0.0);
    EXPECT_EQ(DayCountAt(INT64_MIN, 0), 0.0);
    for (int64_t outside : {int64_t{253402300800}, int64_t{-62135596801}, INT64_MAX, INT64_MIN})
      EXPECT_EQ(LocalDayCount(FileInstant::FromUnix(outside, 0)), std::nullopt) << outside;
    EXPECT_EQ(LocalDayCount(FileInstant{}), std::nullopt);
  });
  // The year limit is a local one.
  InZone("Asia/Tokyo",
         [] { EXPECT_EQ(LocalDayCount(FileInstant::FromUnix(253402300799 - 3600, 0)), std::nullopt); });
}

TEST(ScanFileTime, AThreadStartedAfterTheZoneChangedConvertsInTheNewZone) {
  const int64_t t = 1700000000;  // 2023-11-14 22:13:20 UTC
  double tokyo = 0, stJohns = 0;
  InZone("Asia/Tokyo", [&] { tokyo = DayCountAt(t, 0); });
  InZone("America/St_Johns", [&] { stJohns = DayCountAt(t, 0); });
  EXPECT_EQ(tokyo, DayCountOf(45245, 26000000));    // 15 November, 7:13:20
  EXPECT_EQ(stJohns, DayCountOf(45244, 67400000));  // 14 November, 18:43:20
}

TEST(ScanFileTime, AThreadStartedAfterLocaltimeFileChangedConvertsInTheNewZone) {
  if (geteuid() != 0) GTEST_SKIP() << "a private mount over /etc/localtime needs root";
  // In a child with mounts of its own, so that the machine's zone is left alone.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      _exit(2);
    unsetenv("TZ");
    const int64_t t = 1700000000;
    const auto convertIn = [&](const char* zoneFile, double& got, double& want) {
      if (mount(zoneFile, "/etc/localtime", nullptr, MS_BIND, nullptr) != 0) return false;
      std::thread([&] { got = DayCountAt(t, 0); }).join();
      tzset();
      want = Reference(t, 0);
      return true;
    };
    double tokyo, tokyoWant, stJohns, stJohnsWant;
    if (!convertIn("/usr/share/zoneinfo/Asia/Tokyo", tokyo, tokyoWant) ||
        !convertIn("/usr/share/zoneinfo/America/St_Johns", stJohns, stJohnsWant))
      _exit(2);
    _exit(tokyo == tokyoWant && stJohns == stJohnsWant && tokyo != stJohns ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the second zone file was not taken up";
}

}  // namespace
