// Times what a delete costs in a large directory: the fd-relative removal on
// the disk, the unlink from the model (the last entry of the list, the
// longest walk), and the refresh of the views that follows it.
// moltaru-fileopsbench [ENTRIES]   (default 100000 files in one directory)
// Runs on the offscreen platform; the files live in a temporary folder.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_tree.h"
#include "chart/qt/chart_pane.h"
#include "fileops/entry_location.h"
#include "mainwindow/qt/TForm1.h"
#include "mainwindow/qt/size_list_pane.h"
#include "mainwindow/qt/status_bar.h"
#include "mainwindow/qt/tree_pane.h"
#include "model/node.h"
#include "model/node_remove.h"
#include "platform/remove_entry.h"
#include "scan/reader.h"
#include "settings/options.h"

namespace {

// Follows the `next` links to the end, so the cost grows with the number of entries; null for an
// empty directory.
s_flinfo* LastChild(const s_flinfo* dir) {
  s_flinfo* last = dir->child();
  while (last != nullptr && last->next != nullptr) last = last->next;
  return last;
}

}  // namespace

int main(int argc, char** argv) {
  const long entries = argc > 1 ? std::atol(argv[1]) : 100000;
  // Qt picks its platform plugin when QApplication is constructed, so this must be set before
  // that.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // A writable array, as mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/moltaru-fileopsbench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string top = pattern;
  const std::string big = top + "/BIG";
  std::filesystem::create_directory(big);
  for (long i = 0; i < entries; ++i) {
    const std::string name = big + "/file_" + std::to_string(i) + ".dat";
    const int fd = open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    // ftruncate sets the length without writing data, so the files are sparse. File 1 gets 7919
    // bytes and file 13 gets 102947 % 100000 = 2947; sizes repeat only after 100000 files.
    if (fd < 0 || ftruncate(fd, (i * 7919) % 100000) != 0) return 1;
    close(fd);
  }

  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", top.c_str());
  QApplication app(argc, argv);
  int result = 0;
  {
    // The inner block destroys the form while `app` still exists and before the folder is removed.
    TForm1 form;
    SetDefaultOptions();
    Options.Cluster = ClusterKind::Fixed;
    Options.ClusterSize = 4096;
    ClearModel();
    InitNode(&Root);
    SetRootName(top);
    Root.attr = kAttrDirectory;
    if (ReadDirectory(top + "/", &Root, {}, 1) != ReadOk) return 1;
    RecomputeOccupancy(&Root);
    // Relies on BIG being the first entry read below `top`.
    s_flinfo* dir = Root.child();

    const auto shown = bench::Clock::now();
    form.Tree().ShowDirectory(dir);
    const double showMs = bench::Ms(bench::Clock::now() - shown);

    constexpr int kDeletes = 20;
    std::vector<double> disk, model, views, pie;
    for (int i = 0; i < kDeletes; ++i) {
      // Found before t0, so this walk is not part of any timing. Each round takes one file, so
      // ENTRIES must be at least 20.
      s_flinfo* victim = LastChild(dir);
      auto t0 = bench::Clock::now();
      // The disk comes first because the location is derived from the node, which must still be
      // linked. A failure only sets the exit code; the model and views are updated regardless.
      if (!RemoveEntry(LocationOf(victim), KindOf(victim))) result = 1;
      auto t1 = bench::Clock::now();
      RemoveNode(victim);
      auto t2 = bench::Clock::now();
      // `victim` is still used after RemoveNode, so that call may unlink the node but must not
      // free it.
      form.Tree().RemoveTreeItem(victim);
      form.SizeList().FillSizeList();
      form.Status().UpdateStatusBar();
      auto t3 = bench::Clock::now();
      Options.Graph = GraphMode::Pie;
      form.Chart().UpdatePieChart();
      // Set back so that the next round's view refresh is timed in bar mode, without the pie.
      Options.Graph = GraphMode::SizeBars;
      auto t4 = bench::Clock::now();
      disk.push_back(bench::Ms(t1 - t0));
      model.push_back(bench::Ms(t2 - t1));
      views.push_back(bench::Ms(t3 - t2));
      pie.push_back(bench::Ms(t4 - t3));
    }
    std::printf("fileopsbench: %ld files in one directory, warm cache, median of %d deletes\n", entries,
                kDeletes);
    std::printf("  showing the directory once     %9.3f ms\n", showMs);
    // Median sorts its own copy and takes v[10] of the 20 values, the upper of the two middle
    // ones.
    std::printf("  removal on the disk            %9.3f ms\n", bench::Median(disk));
    std::printf("  RemoveNode (last of the list)  %9.3f ms\n", bench::Median(model));
    std::printf("  tree row, size list, status    %9.3f ms\n", bench::Median(views));
    std::printf("  pie chart recomputed           %9.3f ms\n", bench::Median(pie));
    ClearModel();
  }
  std::filesystem::remove_all(top);
  return result;
}
