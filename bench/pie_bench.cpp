// Times what the pie chart does for one directory change (collect the ten
// largest entries, compute the slices) and per pointer move (the hit test),
// for a directory of N entries: moltaru-piebench [N] (default 1,000,000).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "chart/pie_geometry.h"
#include "chart/pie_slices.h"
#include "model/node.h"
#include "settings/options.h"

namespace {

// Builds one flat directory in an arena of its own, then times two stages on it. The first
// collects the entries and computes the slices, and the fastest round counts. The second sweeps
// points over the chart area and tests them against the slices and entries left by the last round,
// so it depends on the first.
double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
  SetDefaultOptions();
  NodeArena arena;
  s_flinfo* dir = NewNode(arena, "D", true);
  dir->attr = kAttrDirectory;
  // A fixed seed gives the same sizes on every run.
  std::mt19937_64 random(1);
  s_flinfo* last = nullptr;
  int64_t total = 0;
  for (long i = 0; i < n; ++i) {
    // Entries 0, 10, 20 and so on are directories, 100,000 of the default million. Their size goes
    // into the total field, a file's into its own size.
    const bool isDir = i % 10 == 0;
    s_flinfo* c = NewNode(arena, "entry" + std::to_string(i), isDir);
    const int64_t size = int64_t(random() % 1000000);
    if (isDir) {
      c->attr = kAttrDirectory;
      c->set_totsize(size);
    } else {
      c->size = size;
    }
    total += size;
    // Linked by hand: AppendChild walks the list.
    c->parent = dir;
    if (last)
      last->next = c;
    else
      dir->set_child(c);
    last = c;
  }
  // Linking by hand leaves the count and total unset, so they are filled in here.
  dir->set_count(int32_t(n));
  dir->set_totsize(total);

  constexpr int kRounds = 5;
  double best = 1e300;
  PieEntryArray entries{};
  PieSliceArray slices{};
  int count = 0;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    entries = CollectPieEntries(dir);
    count = ComputePieSlices(dir, entries, slices);
    const double ms = MillisecondsSince(start);
    if (ms < best) best = ms;
  }
  std::printf("directory of %ld entries: entries and slices in %.2f ms (best of %d), %d slices\n", n, best,
              kRounds, count);

  const PieRectangle rect = ComputePieRect(400, 600);
  constexpr int kHits = 1000000;
  long found = 0;
  const auto start = std::chrono::steady_clock::now();
  // Goes along x first, then down y: i = 401 tests (1, 1). The 400 by 600 grid has 240,000 points,
  // so a million tests make four full sweeps and 100 rows more.
  for (int i = 0; i < kHits; ++i)
    found += PieHitTest(rect, slices, count, entries, i % 400, (i / 400) % 600) != nullptr;
  std::printf("hit test: %.1f ns per point (%ld of %d on an entry)\n", MillisecondsSince(start) * 1e6 / kHits,
              found, kHits);
  return 0;
}
