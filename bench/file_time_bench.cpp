// moltaru-filetimebench [--threads N] [--calls N]
//
// Every thread converts the same spread of file times (eight years, any hour
// of the day, as a real drive has them) with LocalDayCount, then with
// localtime_r alone, and prints the wall time of each round and of the very
// first conversion.
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "scan/file_time.h"

namespace {

// 2018-01-01T00:00Z and eight years on.
constexpr int64_t kFirst = 1514764800;
constexpr int64_t kSpan = 8 * 365 * 86400LL;

std::vector<int64_t> SpreadTimes(size_t count) {
  std::vector<int64_t> times(count);
  uint64_t state = 0x2545F4914F6CDD1Dull;
  for (int64_t& t : times) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    t = kFirst + static_cast<int64_t>(state % kSpan);
  }
  return times;
}

// Wall milliseconds for `threads` threads each running `work` over all times;
// `sink` keeps the results alive.
double Round(unsigned threads, const std::vector<int64_t>& times,
             const std::function<double(int64_t)>& work) {
  std::vector<double> sink(threads);
  std::vector<std::thread> pool;
  const auto start = std::chrono::steady_clock::now();
  for (unsigned i = 0; i < threads; ++i) {
    pool.emplace_back([&, i] {
      double sum = 0;
      // Each thread starts elsewhere so that they do not walk in step.
      const size_t n = times.size();
      for (size_t k = 0; k < n; ++k) sum += work(times[(k + i * 7919) % n]);
      sink[i] = sum;
    });
  }
  for (std::thread& t : pool) t.join();
  const auto end = std::chrono::steady_clock::now();
  double total = 0;
  for (double s : sink) total += s;
  if (total == 1.0) std::puts("");  // never true; the sums must not be optimised away
  return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  unsigned threads = std::thread::hardware_concurrency();
  size_t calls = 2'000'000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--threads") == 0) {
      threads = static_cast<unsigned>(std::atoi(argv[i + 1]));
    } else if (std::strcmp(argv[i], "--calls") == 0) {
      calls = static_cast<size_t>(std::atoll(argv[i + 1]));
    } else {
      std::fprintf(stderr, "usage: moltaru-filetimebench [--threads N] [--calls N]\n");
      return 2;
    }
  }
  if (threads < 1 || calls < 1) return 2;
  const std::vector<int64_t> times = SpreadTimes(calls);
  // The first call prepares what later calls share; it is timed on its own.
  const auto before = std::chrono::steady_clock::now();
  LocalDayCount(FileInstant::FromUnix(kFirst, 0));
  const double first =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
  const double convert = Round(
      threads, times, [](int64_t t) { return LocalDayCount(FileInstant::FromUnix(t, 0)).value_or(0.0); });
  const double local = Round(threads, times, [](int64_t t) {
    const time_t v = static_cast<time_t>(t);
    struct tm tm;
    return localtime_r(&v, &tm) != nullptr ? static_cast<double>(tm.tm_hour) : 0.0;
  });
  const char* zone = std::getenv("TZ");
  std::printf(
      "threads=%u calls_per_thread=%zu tz=%s first_call_ms=%.1f filetime_ms=%.1f filetime_ns_per_call=%.1f "
      "localtime_ms=%.1f\n",
      threads, calls, zone != nullptr ? zone : "(unset)", first, convert,
      convert * 1e6 / static_cast<double>(calls), local);
  return 0;
}
