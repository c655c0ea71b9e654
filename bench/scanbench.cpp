// Reads DIR as a drive with the real reader: moltaru-scanbench DIR [--threads N]
// DIR must be a mount point (bench/compare.sh bind-mounts its trees onto
// themselves).
#include <limits.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/node.h"
#include "scan/reader.h"
#include "settings/options.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: moltaru-scanbench DIR [--threads N]\n");
    return 2;
  }
  unsigned threads = 0;
  if (argc == 4 && std::strcmp(argv[2], "--threads") == 0)
    threads = static_cast<unsigned>(std::atoi(argv[3]));
  if (threads == 0) threads = DefaultReaderThreads();
  char mountPoint[PATH_MAX];
  if (realpath(argv[1], mountPoint) == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  SetDefaultOptions();
  ResetModel();

  const auto start = std::chrono::steady_clock::now();
  const ReadResult r = ReadDrive(mountPoint, {}, threads);
  const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (r != ReadOk) {
    std::fprintf(stderr, "moltaru-scanbench: %s: read result %d%s\n", argv[1], static_cast<int>(r),
                 r == ReadDriveError ? " (not a mount point?)" : "");
    return 1;
  }
  const long long files = CountFiles(&Root), dirs = CountDirs(&Root);
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "entries=%lld dirs=%lld files=%lld totsize=%lld totclsize=%lld ms=%.0f peak_rss_kb=%ld threads=%u\n",
      files + dirs, dirs, files, static_cast<long long>(Root.totsize()),
      static_cast<long long>(Root.totclsize()), ms, usage.ru_maxrss, threads);
  return 0;
}
