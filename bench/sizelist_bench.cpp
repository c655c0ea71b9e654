// Times FillSizeList for a directory of many files, a paint of the visible
// rows after scrolling to a random top row, and a paint of the ruler, on the
// offscreen platform, in size-bar and share-bar modes.
// moltaru-sizelistbench [FILES] [RUNS]   (default 200000 files, 9 runs)
#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_tree.h"
#include "mainwindow/qt/TForm1.h"
#include "mainwindow/qt/scale_ruler.h"
#include "mainwindow/qt/size_list_pane.h"
#include "mainwindow/qt/size_list_view.h"
#include "mainwindow/qt/tree_pane.h"
#include "model/node.h"
#include "settings/options.h"

namespace {

// Root / BIG with `files` files of varied sizes and dates.
s_flinfo* BuildModel(long files) {
  bench::ResetToBenchRoot();
  s_flinfo* big = bench::AddDirectory(&Root, "BIG");
  std::mt19937 random(7);
  const auto name = [](long i) { return "file_" + std::to_string(i); };
  Root.set_totsize(bench::FillWithFiles(big, files, name, 100000000, random));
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
  form.Tree().ShowDirectory(big);
  QApplication::processEvents();

  std::mt19937 random(1);
  for (int graph : {1, 2}) {
    Options.Graph = GraphMode{graph};
    std::vector<double> fill, scrollPaint, ruler;
    for (int i = 0; i < runs; ++i) {
      auto t0 = bench::Clock::now();
      form.SizeList().FillSizeList();
      auto t1 = bench::Clock::now();
      form.SizeList().SetGridTopRow(int(random() % uint32_t(files)));
      const QPixmap rows = form.SizeList().GrdVal()->viewport()->grab();
      auto t2 = bench::Clock::now();
      const QPixmap scale = form.SizeList().pntScale()->grab();
      auto t3 = bench::Clock::now();
      fill.push_back(bench::Ms(t1 - t0));
      scrollPaint.push_back(bench::Ms(t2 - t1));
      ruler.push_back(bench::Ms(t3 - t2));
    }
    std::printf(
        "%s, %ld rows: FillSizeList %.2f ms, scroll + paint %.2f ms, ruler paint %.2f ms (median of %d)\n",
        graph == 1 ? "size bars" : "share bars", files + 2, bench::Median(fill), bench::Median(scrollPaint),
        bench::Median(ruler), runs);
  }
  form.close();
  ClearModel();
  return 0;
}
