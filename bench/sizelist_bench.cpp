// Times FillSizeList for a directory of many files, a paint of the visible
// rows after scrolling to a random top row, and a paint of the ruler, on the
// offscreen platform, in size-bar and share-bar modes.
// moltaru-sizelistbench [FILES] [RUNS]   (default 200000 files, 9 runs)
#include <QApplication>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "mainwindow/qt/TForm1.h"
#include "mainwindow/qt/scale_ruler.h"
#include "mainwindow/qt/size_list_view.h"
#include "model/node.h"
#include "settings/options.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Root / BIG with `files` files of varied sizes and dates.
s_flinfo* BuildModel(long files) {
  ClearModel();
  InitNode(&Root);
  SetRootName("/bench");
  Root.attr = kAttrDirectory;
  s_flinfo* big = NewNode(ModelArena(), "BIG", true);
  big->attr = kAttrDirectory;
  AppendChild(&Root, big);
  std::mt19937 random(7);
  s_flinfo* tail = nullptr;
  int64_t total = 0;
  for (long i = 0; i < files; ++i) {
    s_flinfo* n = NewNode(ModelArena(), "file_" + std::to_string(i), false);
    n->attr = kAttrArchive;
    n->size = int64_t(random() % 100000000);
    n->mtime = 40000.0 + double(random() % 10000);
    n->parent = big;
    (tail == nullptr ? big->Dir()->child : tail->next) = n;
    tail = n;
    total += n->size;
  }
  big->set_count(int32_t(files));
  big->set_totsize(total);
  Root.set_totsize(total);
  RecomputeOccupancy(&Root);
  return big;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const long files = argc > 1 ? std::atol(argv[1]) : 200000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 9;

  TForm1 form;
  form.show();
  QApplication::processEvents();
  s_flinfo* big = BuildModel(files);
  form.ShowDirectory(big);
  QApplication::processEvents();

  std::mt19937 random(1);
  for (int graph : {1, 2}) {
    Options.Graph = graph;
    std::vector<double> fill, scrollPaint, ruler;
    for (int i = 0; i < runs; ++i) {
      auto t0 = Clock::now();
      form.FillSizeList();
      auto t1 = Clock::now();
      form.SetGridTopRow(int(random() % uint32_t(files)));
      const QPixmap rows = form.GrdVal->viewport()->grab();
      auto t2 = Clock::now();
      const QPixmap scale = form.pntScale->grab();
      auto t3 = Clock::now();
      fill.push_back(Ms(t1 - t0));
      scrollPaint.push_back(Ms(t2 - t1));
      ruler.push_back(Ms(t3 - t2));
    }
    std::printf(
        "%s, %ld rows: FillSizeList %.2f ms, scroll + paint %.2f ms, ruler paint %.2f ms (median of %d)\n",
        graph == 1 ? "size bars" : "share bars", files + 2, Median(fill), Median(scrollPaint), Median(ruler),
        runs);
  }
  form.close();
  ClearModel();
  return 0;
}
