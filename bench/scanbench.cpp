// Reads DIR as a drive with the real reader:
//   moltaru-scanbench DIR [--threads N] [--show REL] [--exclude PATTERN]...
// DIR must be a mount point (bench/compare.sh bind-mounts its trees onto
// themselves). --show ends the output with the totals of the directory REL
// (relative to DIR), for comparing them with du. Each --exclude adds a
// pattern to the read's exclusions. The patterns match in the environment's
// locale, as the program's do.
#include <limits.h>
#include <sys/resource.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "model/node.h"
#include "platform/one_heap.h"
#include "scan/exclude_filter.h"
#include "scan/reader.h"
#include "settings/exclude_settings.h"
#include "settings/options.h"

namespace {

// The node at REL below the Root ("" or "." is the Root), or none.
const s_flinfo* FindRelative(std::string_view rel) {
  const s_flinfo* n = &Root;
  while (!rel.empty()) {
    const size_t slash = rel.find('/');
    const std::string_view part = rel.substr(0, slash);
    rel = slash == std::string_view::npos ? std::string_view{} : rel.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    const s_flinfo* c = n->child();
    while (c != nullptr && c->name() != part) c = c->next;
    if (c == nullptr) return nullptr;
    n = c;
  }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  UseOneHeap();  // as the program does
  std::setlocale(LC_ALL, "");
  unsigned threads = 0;
  const char* show = nullptr;
  bool usable = argc >= 2 && argc % 2 == 0;
  for (int i = 2; usable && i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--threads") == 0) {
      threads = static_cast<unsigned>(std::atoi(argv[i + 1]));
    } else if (std::strcmp(argv[i], "--show") == 0) {
      show = argv[i + 1];
    } else if (std::strcmp(argv[i], "--exclude") == 0) {
      RunExclusions.patterns.emplace_back(argv[i + 1]);
    } else {
      usable = false;
    }
  }
  if (!usable) {
    std::fprintf(stderr, "usage: moltaru-scanbench DIR [--threads N] [--show REL] [--exclude PATTERN]...\n");
    return 2;
  }
  if (threads == 0) threads = DefaultReaderThreads();
  char mountPoint[PATH_MAX];
  if (realpath(argv[1], mountPoint) == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  SetDefaultOptions();
  ResetModel();

  // Made before the clock starts, as the program makes it before the read.
  const std::unique_ptr<ExcludeFilter> filter = RunExclusionFilter(mountPoint, &Root);
  const auto start = std::chrono::steady_clock::now();
  ReadTally tally;
  const ReadResult r = ReadDrive(mountPoint, {}, threads, &tally, filter.get());
  const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (r != ReadOk) {
    std::fprintf(stderr, "moltaru-scanbench: %s: read result %d%s\n", argv[1], static_cast<int>(r),
                 r == ReadDriveError ? " (not a mount point?)" : "");
    return 1;
  }
  const auto entries = static_cast<long long>(tally.entries);
  const auto dirs = static_cast<long long>(tally.directories);
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  const auto cpuMs = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  std::printf(
      "entries=%lld dirs=%lld files=%lld totsize=%lld totclsize=%lld ms=%.0f peak_rss_kb=%ld threads=%u "
      "cpu_ms=%.0f\n",
      entries, dirs, entries - dirs, static_cast<long long>(Root.totsize()),
      static_cast<long long>(Root.totclsize()), ms, usage.ru_maxrss, threads,
      cpuMs(usage.ru_utime) + cpuMs(usage.ru_stime));
  if (show != nullptr) {
    const s_flinfo* n = FindRelative(show);
    if (n == nullptr) {
      std::fprintf(stderr, "moltaru-scanbench: %s: no such entry in the read\n", show);
      return 1;
    }
    std::printf("show=%s totsize=%lld totclsize=%lld\n", show, static_cast<long long>(n->totsize()),
                static_cast<long long>(n->totclsize()));
  }
  return 0;
}
