// Times ShowDirectory into a directory of many files and back to its parent,
// the sort of the entries included, on the offscreen platform; then the same
// with the event loop run until the window has laid out and painted.
// moltaru-treeviewbench [FILES] [RUNS]   (default 200000 files, 9 runs)
#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "mainwindow/qt/TForm1.h"
#include "model/node.h"
#include "settings/options.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Root / BIG with `files` files in a shuffled order, with varied names,
// sizes and times, so that every sort key has real work to do.
s_flinfo* BuildModel(long files) {
  ClearModel();
  InitNode(&Root);
  SetRootName("/bench");
  Root.attr = kAttrDirectory;
  s_flinfo* big = NewNode(ModelArena(), "BIG", true);
  big->attr = kAttrDirectory;
  AppendChild(&Root, NewNode(ModelArena(), "small", true));
  Root.child()->attr = kAttrDirectory;
  AppendChild(&Root, big);

  std::mt19937 random(42);
  std::vector<long> order(static_cast<size_t>(files));
  for (long i = 0; i < files; ++i) order[size_t(i)] = i;
  std::shuffle(order.begin(), order.end(), random);
  s_flinfo* tail = nullptr;
  int64_t total = 0;
  for (long i : order) {
    const std::string name = "file_" + std::to_string(i * 7919 % 1000003) + (i % 3 ? ".dat" : ".txt");
    s_flinfo* n = NewNode(ModelArena(), name, false);
    n->attr = kAttrArchive;
    n->size = int64_t(random() % 10000000);
    n->mtime = 40000.0 + double(random() % 10000);
    n->parent = big;
    if (tail == nullptr) {
      big->set_child(n);
    } else {
      tail->next = n;
    }
    tail = n;
    total += n->size;
  }
  big->set_count(int32_t(files));
  big->set_totsize(total);
  Root.set_totsize(total);
  Root.set_count(2);
  RecomputeOccupancy(&Root);
  return big;
}

struct Timing {
  double into, back;
};

Timing TimeRuns(TForm1& form, s_flinfo* big, int runs, bool paint) {
  std::vector<double> into, back;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    form.ShowDirectory(big);
    if (paint) QApplication::processEvents();
    auto t1 = Clock::now();
    form.menuGoUpClick();
    if (paint) QApplication::processEvents();
    auto t2 = Clock::now();
    into.push_back(Ms(t1 - t0));
    back.push_back(Ms(t2 - t1));
  }
  return {Median(into), Median(back)};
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
    form.ShowDirectory(nullptr);
    std::printf("treeviewbench: a directory of %ld files, median of %d runs, offscreen\n", files, runs);
    std::printf("  %-34s %12s %12s\n", "", "into (ms)", "back (ms)");
    const struct {
      const char* what;
      int sort;
    } orders[] = {{"by size, directories first", 2}, {"by name", 1}, {"by type", 4}, {"by date", 3}};
    for (const auto& order : orders) {
      SetDefaultOptions();
      Options.Sort = order.sort;
      const Timing shown = TimeRuns(form, big, runs, false);
      const Timing painted = TimeRuns(form, big, runs, true);
      std::printf("  %-34s %12.1f %12.1f\n", order.what, shown.into, shown.back);
      std::printf("  %-34s %12.1f %12.1f\n", "  with layout and paint", painted.into, painted.back);
    }
    ClearModel();
  }
  return 0;
}
