// The largest files, the kinds table and the name search below the Root of
// a whole read, on one core:
//   moltaru-discoverbench TREE [--rounds N]
//
// TREE is read as a folder by the reader's own threads; then the process is
// held to one core and each question is timed, the median of N rounds (5 by
// default): the 1,000 largest files, the kinds table, the 1,000 largest files
// of the most common kind, a search for a part of the name, without case, the
// same for a part that is not ASCII (the names that are not ASCII folded as
// Unicode has it), and a glob search, with case.
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench_tree.h"
#include "discover/file_kinds.h"
#include "discover/file_ranking.h"
#include "discover/name_search.h"
#include "model/node.h"
#include "scan/reader.h"
#include "settings/options.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "moltaru-discoverbench: %s\n", what);
  std::exit(1);
}

double MedianMs(int rounds, const std::function<void()>& timed) {
  std::vector<double> ms;
  for (int r = 0; r < rounds; ++r) {
    const auto start = bench::Clock::now();
    timed();
    ms.push_back(bench::Ms(bench::Clock::now() - start));
  }
  return bench::Median(ms);
}

void HoldToOneCore() {
  cpu_set_t cpus;
  if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) Fail("no CPU affinity");
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &cpus)) continue;
    CPU_ZERO(&cpus);
    CPU_SET(cpu, &cpus);
    if (sched_setaffinity(0, sizeof cpus, &cpus) != 0) Fail("cannot hold to one core");
    return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Fail("usage: moltaru-discoverbench TREE [--rounds N]");
  int rounds = 5;
  if (argc == 4 && std::strcmp(argv[2], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[3]));
  SetDefaultOptions();
  ClearModel();
  if (ReadDrive(argv[1]) != ReadOk) Fail("the tree cannot be read");
  HoldToOneCore();

  constexpr size_t kListed = 1000;
  Ranking largest;
  KindTable kinds;
  Ranking ofKind, part, folded, glob;
  const double largestMs = MedianMs(rounds, [&] { largest = LargestFiles(&Root, kListed); });
  const double kindsMs = MedianMs(rounds, [&] { kinds = CountKinds(&Root); });
  if (kinds.kinds.empty()) Fail("the tree holds no files");
  const FileKind* common = &kinds.kinds.front();
  for (const FileKind& k : kinds.kinds)
    if (k.count > common->count) common = &k;
  const double ofKindMs =
      MedianMs(rounds, [&] { ofKind = LargestOfKind(&Root, common->extension, kListed); });
  const NamePattern partPattern("HIDDEN", false);
  const NamePattern foldedPattern("\xe8\xb3\x87\xe6\x96\x99_1", false);  // 資料_1
  const NamePattern globPattern("file_*[37].dat", true);
  const double partMs = MedianMs(rounds, [&] { part = SearchNames(&Root, partPattern, kListed); });
  const double foldedMs = MedianMs(rounds, [&] { folded = SearchNames(&Root, foldedPattern, kListed); });
  const double globMs = MedianMs(rounds, [&] { glob = SearchNames(&Root, globPattern, kListed); });

  std::printf("files=%lld bytes=%lld kinds=%zu rounds=%d cores=1\n", static_cast<long long>(largest.count),
              static_cast<long long>(largest.bytes), kinds.kinds.size(), rounds);
  std::printf("largest_1000_ms=%.1f kinds_ms=%.1f largest_of_kind_ms=%.1f (\"%s\", %lld files)\n", largestMs,
              kindsMs, ofKindMs, common->extension.c_str(), static_cast<long long>(common->count));
  std::printf(
      "search_part_ms=%.1f (%lld matches) search_folded_ms=%.1f (%lld matches) search_glob_ms=%.1f (%lld "
      "matches)\n",
      partMs, static_cast<long long>(part.count), foldedMs, static_cast<long long>(folded.count), globMs,
      static_cast<long long>(glob.count));
  ClearModel();
  return 0;
}
