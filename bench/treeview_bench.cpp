// Times ShowDirectory into a directory of many files and back to its parent,
// the sort of the entries included, on the offscreen platform; then the same
// with the event loop run until the window has laid out and painted.
// moltaru-treeviewbench [FILES] [RUNS]   (default 200000 files, 9 runs)
#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_tree.h"
#include "mainwindow/qt/TForm1.h"
#include "mainwindow/qt/command_set.h"
#include "mainwindow/qt/tree_pane.h"
#include "model/node.h"
#include "settings/options.h"

namespace {

// Root / BIG with `files` files in a shuffled order, with varied names,
// sizes and times, so that every sort key has real work to do.
s_flinfo* BuildModel(long files) {
  bench::ResetToBenchRoot();
  bench::AddDirectory(&Root, "small");
  s_flinfo* big = bench::AddDirectory(&Root, "BIG");

  std::mt19937 random(42);
  std::vector<long> order(static_cast<size_t>(files));
  for (long i = 0; i < files; ++i) order[size_t(i)] = i;
  std::shuffle(order.begin(), order.end(), random);
  const auto name = [&order](long k) {
    const long i = order[size_t(k)];
    return "file_" + std::to_string(i * 7919 % 1000003) + (i % 3 ? ".dat" : ".txt");
  };
  Root.set_totsize(bench::FillWithFiles(big, files, name, 10000000, random));
  RecomputeOccupancy(&Root);
  return big;
}

struct Timing {
  double into, back;
};

Timing TimeRuns(TForm1& form, s_flinfo* big, int runs, bool paint) {
  std::vector<double> into, back;
  for (int i = 0; i < runs; ++i) {
    auto t0 = bench::Clock::now();
    form.Tree().ShowDirectory(big);
    if (paint) QApplication::processEvents();
    auto t1 = bench::Clock::now();
    form.Commands().Action(CommandId::GoUp)->trigger();
    if (paint) QApplication::processEvents();
    auto t2 = bench::Clock::now();
    into.push_back(bench::Ms(t1 - t0));
    back.push_back(bench::Ms(t2 - t1));
  }
  return {bench::Median(into), bench::Median(back)};
}

}  // namespace

int main(int argc, char** argv) {
  const long files = argc > 1 ? std::atol(argv[1]) : 200000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 9;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir scratch;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
    qputenv("XDG_RUNTIME_DIR", scratch.path().toLocal8Bit());
  QApplication app(argc, argv);
  {
    TForm1 form;
    form.show();
    QApplication::processEvents();
    s_flinfo* big = BuildModel(files);
    form.Tree().ShowDirectory(nullptr);
    std::printf("treeviewbench: a directory of %ld files, median of %d runs, offscreen\n", files, runs);
    std::printf("  %-34s %12s %12s\n", "", "into (ms)", "back (ms)");
    const struct {
      const char* what;
      int sort;
    } orders[] = {{"by size, directories first", 2}, {"by name", 1}, {"by type", 4}, {"by date", 3}};
    for (const auto& order : orders) {
      SetDefaultOptions();
      Options.Sort = SortOrder{order.sort};
      const Timing shown = TimeRuns(form, big, runs, false);
      const Timing painted = TimeRuns(form, big, runs, true);
      std::printf("  %-34s %12.1f %12.1f\n", order.what, shown.into, shown.back);
      std::printf("  %-34s %12.1f %12.1f\n", "  with layout and paint", painted.into, painted.back);
    }
    ClearModel();
  }
  return 0;
}
