// Times the treemap of a whole read drive:
//   moltaru-treemapbench DIR [WIDTH HEIGHT] [--compare EXPORT]
// (default 1920 x 1080 device pixels). DIR must be a mount point, as for
// moltaru-scanbench. Prints the layout of the Root, its painting, and the
// hit test and the search for a node's tile (what hover, click and a
// selection in the tree ask), medians over several rounds, on one thread.
// With --compare, EXPORT is loaded as a comparison's earlier read and the
// painting coloured by change is timed too.
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "bench_tree.h"
#include "compare/comparison.h"
#include "model/node.h"
#include "scan/reader.h"
#include "settings/options.h"
#include "treemap/change_fill.h"
#include "treemap/treemap_layout.h"
#include "treemap/treemap_render.h"

int main(int argc, char** argv) {
  const char* earlier = nullptr;
  if (argc >= 4 && std::string_view(argv[argc - 2]) == "--compare") {
    earlier = argv[argc - 1];
    argc -= 2;
  }
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: moltaru-treemapbench DIR [WIDTH HEIGHT] [--compare EXPORT]\n");
    return 2;
  }
  const int width = argc == 4 ? std::atoi(argv[2]) : 1920;
  const int height = argc == 4 ? std::atoi(argv[3]) : 1080;
  char mountPoint[PATH_MAX];
  if (realpath(argv[1], mountPoint) == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  SetDefaultOptions();
  ResetModel();
  ReadTally tally;
  if (ReadDrive(mountPoint, {}, DefaultReaderThreads(), &tally) != ReadOk) {
    std::fprintf(stderr, "moltaru-treemapbench: %s: the read failed (not a mount point?)\n", argv[1]);
    return 1;
  }

  Comparison comparison;
  if (earlier != nullptr && comparison.Load(earlier).result != ImportResult::Ok) {
    std::fprintf(stderr, "moltaru-treemapbench: %s: not an export\n", earlier);
    return 1;
  }

  constexpr int kRounds = 7;
  std::vector<double> layoutMs, paintMs, changeMs;
  TreemapLayout layout;
  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  for (int round = 0; round < kRounds; ++round) {
    const auto t0 = bench::Clock::now();
    layout = LayoutTreemap(&Root, width, height, 1);
    const auto t1 = bench::Clock::now();
    RenderTreemap(layout, pixels.data(), width, 0xFFFFFF);
    const auto t2 = bench::Clock::now();
    layoutMs.push_back(bench::Ms(t1 - t0));
    paintMs.push_back(bench::Ms(t2 - t1));
    if (comparison.Active()) {
      RenderTreemap(layout, pixels.data(), width, 0xFFFFFF, ChangeFiller(comparison));
      changeMs.push_back(bench::Ms(bench::Clock::now() - t2));
    }
  }

  // Every seventh pixel both ways, as a pointer over the map. The slowest
  // call is printed beside the median and the 99.9th percentile: on a busy
  // machine it is where the thread was preempted.
  std::vector<double> hits;
  long onTiles = 0;
  for (int y = 0; y < height; y += 7)
    for (int x = 0; x < width; x += 7) {
      const auto t0 = bench::Clock::now();
      onTiles += TileAt(layout, x, y) != kNoTile;
      hits.push_back(bench::Ms(bench::Clock::now() - t0));
    }
  // A tile found from its node, as a selection in the tree asks: every
  // hundredth tile.
  std::vector<double> finds;
  for (size_t i = 0; i < layout.tiles.size(); i += 100) {
    const auto t0 = bench::Clock::now();
    volatile uint32_t found = TileOf(layout, layout.tiles[i].node);
    (void)found;
    finds.push_back(bench::Ms(bench::Clock::now() - t0));
  }
  size_t files = 0;
  for (const TreemapTile& t : layout.tiles) files += t.kind == TileKind::kFile;
  std::printf("treemapbench: %lld entries at %dx%d device pixels, median of %d rounds, one thread\n",
              static_cast<long long>(tally.entries), width, height, kRounds);
  std::printf("  layout   %8.1f ms  (%zu tiles, %zu of them files)\n", bench::Median(layoutMs),
              layout.tiles.size(), files);
  std::printf("  painting %8.1f ms\n", bench::Median(paintMs));
  if (!changeMs.empty()) std::printf("  painting by change %8.1f ms\n", bench::Median(changeMs));
  const auto spread = [](const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::printf("  %-14s median %.4f ms, 99.9th percentile %.4f ms, slowest %.4f ms of %zu\n", what,
                v[v.size() / 2], v[v.size() * 999 / 1000], v.back(), v.size());
  };
  spread("hit test", hits);
  spread("tile of a node", finds);
  std::printf("  (%ld of the points on a tile)\n", onTiles);
  return 0;
}
