// Times the real window on a read drive, on the offscreen platform: how long
// after the read the Root stands listed and painted, going into a wide
// directory, switching its sort, and deleting or trashing one of its files
// (from the confirmation's OK to the window painted again). Each step is
// what a user does, through the window's own commands.
//
//   moltaru-windowbench DRIVE WIDE [RUNS]   (default 5 runs of each step)
//
// DRIVE is a mount point, WIDE a directory right below it. The files deleted
// and trashed are really gone from WIDE afterwards (the trashed ones lie in
// the drive's Trash).
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_tree.h"
#include "document/document.h"
#include "document/qt/document_events.h"
#include "fileops/qt/TDlgDelete.h"
#include "mainwindow/qt/TForm1.h"
#include "mainwindow/qt/command_set.h"
#include "mainwindow/qt/tree_pane.h"
#include "model/node.h"
#include "platform/one_heap.h"
#include "scan/qt/read_controller.h"
#include "settings/options.h"

namespace {

// Stamps the moment the document hands its new tree to the views: the read
// is over, nothing of the window has followed yet.
class ResetStamp : public DocumentObserver {
 public:
  void DocumentReset() override {
    if (Root.child() != nullptr) at = bench::Clock::now();
  }
  bench::Clock::time_point at;
};

// Lets every posted event run: the layout and the paint the step asked for.
void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Answers the next delete or Trash question with OK and returns, once the
// command has run and the window painted, the milliseconds since that OK.
double TimeConfirmed(QAction* command) {
  bench::Clock::time_point ok{};
  auto* timer = new QTimer;
  timer->setInterval(1);
  QElapsedTimer deadline;
  deadline.start();
  QObject::connect(timer, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<TDlgDelete*>(QApplication::activeModalWidget())) {
      timer->stop();
      ok = bench::Clock::now();
      dialog->OKBtn->click();
    } else if (deadline.elapsed() > 60000) {
      timer->stop();
      std::fprintf(stderr, "windowbench: no question came\n");
      std::exit(1);
    }
  });
  timer->start();
  command->trigger();
  Settle();
  delete timer;
  return bench::Ms(bench::Clock::now() - ok);
}

s_flinfo* ChildNamed(s_flinfo* dir, const std::string& name) {
  for (s_flinfo* c = dir->child(); c != nullptr; c = c->next)
    if (c->name() == name) return c;
  return nullptr;
}

// A plain file of the shown directory: not hidden (which asks twice), at
// the middle of the lines so that a removal moves half of them.
s_flinfo* MiddleFile(TreePane& tree) {
  for (int row = (tree.CurrentLevel() + 1 + tree.TreeRowCount()) / 2; row < tree.TreeRowCount(); ++row) {
    s_flinfo* n = tree.TreeNodeAt(row);
    if (!IsDir(n) && n->name()[0] != '.') return n;
  }
  return nullptr;
}

void Print(const char* what, const std::vector<double>& ms) {
  std::printf("  %-44s median %8.1f ms   (", what, bench::Median(ms));
  for (size_t i = 0; i < ms.size(); ++i) std::printf(i ? " %.1f" : "%.1f", ms[i]);
  std::printf(")\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: moltaru-windowbench DRIVE WIDE [RUNS]\n");
    return 2;
  }
  UseOneHeap();  // as the program does
  const std::string drive = argv[1];
  const std::string wideName = argv[2];
  const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir scratch;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
    qputenv("XDG_RUNTIME_DIR", scratch.path().toLocal8Bit());
  QApplication app(argc, argv);
  TForm1 form;
  form.show();
  Settle();
  SetDefaultOptions();

  // The stamp goes before the window's own observer, so that it is told
  // first; the cast reaches the observer that the events keep to themselves.
  ResetStamp stamp;
  auto* events = (DocumentObserver*)&form.Events();
  form.Doc().RemoveObserver(events);
  form.Doc().AddObserver(&stamp);
  form.Doc().AddObserver(events);

  const auto started = bench::Clock::now();
  form.Reading().ReadFolder(drive);
  Settle();
  const auto shown = bench::Clock::now();
  if (Root.child() == nullptr) {
    std::fprintf(stderr, "windowbench: %s was not read\n", drive.c_str());
    return 1;
  }
  std::printf("windowbench: %s, %d entries below the Root, offscreen\n", drive.c_str(),
              CountFiles(&Root) + CountDirs(&Root));
  std::printf("  %-44s %8.1f ms\n", "read, from the start to the tree handed over",
              bench::Ms(stamp.at - started));
  std::printf("  %-44s %8.1f ms\n", "the Root shown and painted after the read", bench::Ms(shown - stamp.at));

  s_flinfo* wide = ChildNamed(&Root, wideName);
  if (wide == nullptr || !IsDir(wide)) {
    std::fprintf(stderr, "windowbench: no directory %s below the Root\n", wideName.c_str());
    return 1;
  }
  std::printf("  %s: %d entries\n", wideName.c_str(), wide->count());

  TreePane& tree = form.Tree();
  CommandSet& commands = form.Commands();
  std::vector<double> into, up, sorts[4], deletes, trashes;
  const CommandId sortOrders[] = {CommandId::SortName, CommandId::SortExt, CommandId::SortTime,
                                  CommandId::SortSize};
  for (int i = 0; i < runs; ++i) {
    tree.SelectTreeNode(wide);
    auto t0 = bench::Clock::now();
    tree.SelectDirectory(wide);
    Settle();
    auto t1 = bench::Clock::now();
    into.push_back(bench::Ms(t1 - t0));
    for (int s = 0; s < 4; ++s) {
      t0 = bench::Clock::now();
      commands.Action(sortOrders[s])->trigger();
      Settle();
      sorts[s].push_back(bench::Ms(bench::Clock::now() - t0));
    }
    tree.SelectTreeNode(MiddleFile(tree));
    deletes.push_back(TimeConfirmed(commands.Action(CommandId::Delete)));
    tree.SelectTreeNode(MiddleFile(tree));
    trashes.push_back(TimeConfirmed(commands.Action(CommandId::Trash)));
    t0 = bench::Clock::now();
    commands.Action(CommandId::GoUp)->trigger();
    Settle();
    up.push_back(bench::Ms(bench::Clock::now() - t0));
  }
  Print("into the wide directory", into);
  Print("sort by name", sorts[0]);
  Print("sort by type", sorts[1]);
  Print("sort by date", sorts[2]);
  Print("sort by size", sorts[3]);
  Print("delete a file, from OK", deletes);
  Print("move a file to the Trash, from OK", trashes);
  Print("up to the Root", up);
  form.close();
  return 0;
}
