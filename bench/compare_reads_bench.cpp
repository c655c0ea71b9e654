// Compares two exports of one tree as --compare does and prints one line:
//   moltaru-comparebench EARLIER PRESENT [--rounds N]
//
//   load_ms      PRESENT into the model and EARLIER beside it;
//   compare_ms   the matching and the sorted list of changes (ListChanges),
//                the best of N rounds (3 by default);
//   write_ms     that list written as plain columns to /dev/null;
//   reads_kb     what the process holds once both reads are loaded, above
//                what it held before;
//   peak_kb      its highest resident size while comparing, above the same;
//   ratio        peak_kb / reads_kb: the comparison's memory against the two
//                reads'.
// The peak is the kernel's VmHWM, reset after loading (clear_refs), so the
// parser's buffers of the loads do not count.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "compare/change_list.h"
#include "compare/change_report.h"
#include "export/ncdu_json_import.h"
#include "model/node.h"
#include "settings/options.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
  return -1;
}

// Makes VmHWM start again from the present resident size.
bool ResetPeak() {
  const int fd = open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write(fd, "5", 1) == 1;
  close(fd);
  return ok;
}

long Entries(const s_flinfo* top) {
  long n = 0;
  for (const s_flinfo* p = top; p != nullptr; p = NextInSubtree(p, top)) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: moltaru-comparebench EARLIER PRESENT [--rounds N]\n");
    return 2;
  }
  const int rounds = argc > 4 && std::strcmp(argv[3], "--rounds") == 0 ? std::atoi(argv[4]) : 3;
  SetDefaultOptions();
  const long before = StatusKb("VmRSS");

  const auto loadStart = Clock::now();
  ClearModel();
  const ImportOutcome present = ImportNcduJsonFile(argv[2]);
  SeparateRead earlier;
  const ImportOutcome loaded =
      present.result == ImportResult::Ok ? ImportNcduJsonFileApart(argv[1], earlier) : ImportOutcome{};
  const double loadMs = Ms(Clock::now() - loadStart);
  if (present.result != ImportResult::Ok || loaded.result != ImportResult::Ok) {
    std::fprintf(stderr, "moltaru-comparebench: %s\n",
                 ImportFailureText(present.result != ImportResult::Ok ? present : loaded).c_str());
    return 1;
  }
  const long readsKb = StatusKb("VmRSS") - before;
  const bool peakReset = ResetPeak();

  double compareMs = 1e300;
  ChangeList changes;
  for (int r = 0; r < rounds; ++r) {
    changes = {};
    const auto start = Clock::now();
    changes = ListChanges(earlier.root, Root, 0);
    compareMs = std::min(compareMs, Ms(Clock::now() - start));
  }
  const long peakKb = (peakReset ? StatusKb("VmHWM") : -1) - before;

  std::ofstream sink("/dev/null");
  const auto writeStart = Clock::now();
  WriteChangeReport(sink, changes, {std::string(earlier.root->name()), earlier.timestamp}, false,
                    LocaleFormat{});
  const double writeMs = Ms(Clock::now() - writeStart);

  std::printf(
      "present_entries=%ld earlier_entries=%ld listed=%zu changed=%lld new=%lld gone=%lld replaced=%lld "
      "total_change=%lld load_ms=%.0f compare_ms=%.1f write_ms=%.1f reads_kb=%ld peak_kb=%ld ratio=%.2f\n",
      Entries(&Root), Entries(earlier.root), changes.entries.size(),
      static_cast<long long>(changes.changedCount), static_cast<long long>(changes.newCount),
      static_cast<long long>(changes.goneCount), static_cast<long long>(changes.replacedCount),
      static_cast<long long>(changes.total.change), loadMs, compareMs, writeMs, readsKb,
      peakReset ? peakKb : -1L,
      peakReset && readsKb > 0 ? static_cast<double>(peakKb) / static_cast<double>(readsKb) : -1.0);
  return 0;
}
