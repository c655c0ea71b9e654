// The option commands: the options they set, their check marks, the toolbar's
// pressed buttons, and when the views are rebuilt.
#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "commands_fixture.h"
#include "mainwindow/qt/tree_model.h"
#include "platform/dir_listing.h"

namespace {

// The check marks the options call for, and the pressed buttons copied from
// them.
void ExpectMarksFollowOptions(const TForm1& f, const std::string& label) {
  // The label joins every failure message below, since one test calls this after many steps and a
  // bare line number would not say which step failed.
  SCOPED_TRACE(label);
  // Each mark is compared for equality, so a mark left on the previous choice fails just as a
  // missing one does. With Options.Sort at Size, SortSize has to be checked and the other four
  // sort items unchecked.
  EXPECT_EQ(f.Commands().Action(CommandId::SortName)->isChecked(), Options.Sort == SortOrder::Name);
  EXPECT_EQ(f.Commands().Action(CommandId::SortSize)->isChecked(), Options.Sort == SortOrder::Size);
  EXPECT_EQ(f.Commands().Action(CommandId::SortTime)->isChecked(), Options.Sort == SortOrder::Time);
  EXPECT_EQ(f.Commands().Action(CommandId::SortExt)->isChecked(), Options.Sort == SortOrder::Extension);
  EXPECT_EQ(f.Commands().Action(CommandId::SortChange)->isChecked(), Options.Sort == SortOrder::Change);
  EXPECT_EQ(f.Commands().Action(CommandId::SortDirFirst)->isChecked(), Options.DirFirst);
  EXPECT_EQ(f.Commands().Action(CommandId::GraphSize)->isChecked(), Options.Graph == GraphMode::SizeBars);
  EXPECT_EQ(f.Commands().Action(CommandId::GraphPer)->isChecked(), Options.Graph == GraphMode::ShareBars);
  EXPECT_EQ(f.Commands().Action(CommandId::GraphPie)->isChecked(), Options.Graph == GraphMode::Pie);
  EXPECT_EQ(f.Commands().Action(CommandId::SizeFile)->isChecked(), Options.Size == SizeKind::File);
  EXPECT_EQ(f.Commands().Action(CommandId::SizeCluster)->isChecked(), Options.Size == SizeKind::Cluster);
  EXPECT_EQ(f.Commands().Action(CommandId::ShowFiles)->isChecked(),
            Options.Show == ShowKind::DirectoriesAndFiles);
  EXPECT_EQ(f.Commands().Action(CommandId::ShowDirs)->isChecked(), Options.Show == ShowKind::DirectoriesOnly);
  EXPECT_EQ(f.Commands().Action(CommandId::Toolbar)->isChecked(), Options.ToolBar);
  // Buttons are compared with their menu items rather than with Options. As the items were
  // compared with Options above, a button that passes here agrees with the option too. Only
  // commands paired here are looked up as buttons.
  const std::pair<QToolButton*, QAction*> pressed[] = {
      {f.Commands().Button(CommandId::SortName), f.Commands().Action(CommandId::SortName)},
      {f.Commands().Button(CommandId::SortExt), f.Commands().Action(CommandId::SortExt)},
      {f.Commands().Button(CommandId::SortSize), f.Commands().Action(CommandId::SortSize)},
      {f.Commands().Button(CommandId::SortTime), f.Commands().Action(CommandId::SortTime)},
      {f.Commands().Button(CommandId::SortDirFirst), f.Commands().Action(CommandId::SortDirFirst)},
      {f.Commands().Button(CommandId::GraphSize), f.Commands().Action(CommandId::GraphSize)},
      {f.Commands().Button(CommandId::GraphPer), f.Commands().Action(CommandId::GraphPer)},
      {f.Commands().Button(CommandId::GraphPie), f.Commands().Action(CommandId::GraphPie)},
  };
  for (const auto& [button, item] : pressed) {
    EXPECT_EQ(button->isChecked(), item->isChecked()) << button->objectName().toStdString();
  }
}

// One step of a table: act fires a command on the form, then holds reads the global Options to
// tell whether the command took effect.
struct OptionStep {
  const char* label;
  std::function<void(TForm1&)> act;
  std::function<bool()> holds;
};

// The steps share one form and run in order, each starting from the options the one before left.
// Directories first is a toggle: its menu step expects it off and its button step on again, so the
// test needs it on at the start. Moving or adding a step can change what later ones expect.
TEST_F(CommandsTest, EveryOptionCommandSetsItsOptionMarksAndButtons) {
  const OptionStep steps[] = {
      {"menu: by type", [](TForm1& f) { f.Commands().Action(CommandId::SortExt)->trigger(); },
       [] { return Options.Sort == SortOrder::Extension; }},
      {"menu: by size", [](TForm1& f) { f.Commands().Action(CommandId::SortSize)->trigger(); },
       [] { return Options.Sort == SortOrder::Size; }},
      {"menu: by change", [](TForm1& f) { f.Commands().Action(CommandId::SortChange)->trigger(); },
       [] { return Options.Sort == SortOrder::Change; }},
      {"button: by date", [](TForm1& f) { f.Commands().Button(CommandId::SortTime)->click(); },
       [] { return Options.Sort == SortOrder::Time; }},
      {"button: by name", [](TForm1& f) { f.Commands().Button(CommandId::SortName)->click(); },
       [] { return Options.Sort == SortOrder::Name; }},
      {"menu: directories first", [](TForm1& f) { f.Commands().Action(CommandId::SortDirFirst)->trigger(); },
       [] { return !Options.DirFirst; }},
      {"button: directories first", [](TForm1& f) { f.Commands().Button(CommandId::SortDirFirst)->click(); },
       [] { return Options.DirFirst; }},
      {"menu: share bars", [](TForm1& f) { f.Commands().Action(CommandId::GraphPer)->trigger(); },
       [] { return Options.Graph == GraphMode::ShareBars; }},
      {"button: pie", [](TForm1& f) { f.Commands().Button(CommandId::GraphPie)->click(); },
       [] { return Options.Graph == GraphMode::Pie; }},
      {"button: size bars", [](TForm1& f) { f.Commands().Button(CommandId::GraphSize)->click(); },
       [] { return Options.Graph == GraphMode::SizeBars; }},
      {"menu: clusters", [](TForm1& f) { f.Commands().Action(CommandId::SizeCluster)->trigger(); },
       [] { return Options.Size == SizeKind::Cluster; }},
      {"menu: file sizes", [](TForm1& f) { f.Commands().Action(CommandId::SizeFile)->trigger(); },
       [] { return Options.Size == SizeKind::File; }},
      {"menu: directories only", [](TForm1& f) { f.Commands().Action(CommandId::ShowDirs)->trigger(); },
       [] { return Options.Show == ShowKind::DirectoriesOnly; }},
      {"menu: with files", [](TForm1& f) { f.Commands().Action(CommandId::ShowFiles)->trigger(); },
       [] { return Options.Show == ShowKind::DirectoriesAndFiles; }},
      {"menu: toolbar off", [](TForm1& f) { f.Commands().Action(CommandId::Toolbar)->trigger(); },
       [] { return !Options.ToolBar; }},
  };
  for (const OptionStep& step : steps) {
    step.act(*form);
    // A failed step is reported and the run goes on, so one broken command does not hide the
    // others.
    EXPECT_TRUE(step.holds()) << step.label;
    ExpectMarksFollowOptions(*form, step.label);
  }
  // The last step switched the toolbar off. isHidden() is true only for a widget hidden itself,
  // whereas isVisible() would also be false because of a hidden parent.
  EXPECT_TRUE(form->Commands().pnlToolbar()->isHidden());
}

TEST_F(CommandsTest, OptionsShowInTheViewsAtOnce) {
  form->Commands().Action(CommandId::ShowDirs)->trigger();
  // A row of -1 means that the entry has no line in the tree.
  EXPECT_EQ(form->Tree().TreeRowOf(TopEntry("top.txt")), -1);
  // A directory has to keep its line, or a list that lost everything would pass as well.
  EXPECT_GE(form->Tree().TreeRowOf(TopEntry("A")), 0);
  form->Commands().Action(CommandId::GraphPie)->trigger();
  EXPECT_TRUE(form->Chart().pntChart()->isVisible());
  form->Commands().Action(CommandId::GraphSize)->trigger();
  EXPECT_FALSE(form->Chart().pntChart()->isVisible());
}

// The values chosen in the table have to be the ones already set when the test starts: order by
// name, file sizes, files shown and size bars. With another starting value a step would be a real
// change.
TEST_F(CommandsTest, ChoosingTheSetValueRebuildsNothingButDirectoriesFirstAlwaysRebuilds) {
  // Counts full resets of the tree's model. The count is never cleared, so the expected numbers
  // below are running totals.
  QSignalSpy rebuilds(form->Tree().TreeItems(), &QAbstractItemModel::modelReset);
  // A rebuild would select the current directory's line again.
  s_flinfo* file = TopEntry("top.txt");
  form->Tree().SelectTreeNode(file);
  const std::pair<const char*, std::function<void()>> unchanged[] = {
      {"sort menu", [&] { form->Commands().Action(CommandId::SortName)->trigger(); }},
      {"sort button", [&] { form->Commands().Button(CommandId::SortName)->click(); }},
      {"size", [&] { form->Commands().Action(CommandId::SizeFile)->trigger(); }},
      {"show", [&] { form->Commands().Action(CommandId::ShowFiles)->trigger(); }},
      {"graph", [&] { form->Commands().Action(CommandId::GraphSize)->trigger(); }},
      {"pressed graph button", [&] { form->Commands().Button(CommandId::GraphSize)->click(); }},
  };
  for (const auto& [label, act] : unchanged) {
    act();
    // Because the count adds up, one step that rebuilds makes the later ones fail too; the first
    // label reported is the one to look at.
    EXPECT_EQ(rebuilds.count(), 0) << label;
    EXPECT_EQ(form->Tree().SelectedNode(), file) << label;
    // A checkable Qt item or button outside an exclusive group flips its own mark when used, so
    // the marks are checked even though no option changed.
    ExpectMarksFollowOptions(*form, label);
  }
  // The comparisons above would hold for whichever order is set; this pins it to the name order
  // that the table assumes.
  EXPECT_TRUE(form->Commands().Button(CommandId::SortName)->isChecked());
  EXPECT_TRUE(form->Commands().Button(CommandId::GraphSize)->isChecked());

  // Kept so that the checks below hold whichever way the option starts.
  const bool dirFirst = Options.DirFirst;
  form->Commands().Action(CommandId::SortDirFirst)->trigger();
  EXPECT_EQ(rebuilds.count(), 1);
  EXPECT_EQ(Options.DirFirst, !dirFirst);
  // The rebuild moved the selection from the file to the current directory, which is what the loop
  // above relied on to notice one.
  EXPECT_EQ(form->Tree().SelectedNode(), &Root);
  form->Commands().Button(CommandId::SortDirFirst)->click();
  EXPECT_EQ(rebuilds.count(), 2);
  EXPECT_EQ(Options.DirFirst, dirFirst);
  ExpectMarksFollowOptions(*form, "directories first twice");
}

TEST_F(CommandsTest, PressedPieButtonClickedAgainChangesNothing) {
  form->Commands().Button(CommandId::GraphPie)->click();
  // Stops here if the first click did not set the pie, since the second click would then be a real
  // change and prove nothing.
  ASSERT_EQ(Options.Graph, GraphMode::Pie);
  // Created after the first click, so that only resets caused by the second are counted.
  QSignalSpy rebuilds(form->Tree().TreeItems(), &QAbstractItemModel::modelReset);
  form->Commands().Button(CommandId::GraphPie)->click();
  EXPECT_TRUE(form->Commands().Button(CommandId::GraphPie)->isChecked());
  EXPECT_FALSE(form->Commands().Button(CommandId::GraphSize)->isChecked());
  EXPECT_FALSE(form->Commands().Button(CommandId::GraphPer)->isChecked());
  EXPECT_EQ(Options.Graph, GraphMode::Pie);
  EXPECT_EQ(rebuilds.count(), 0);
}

TEST_F(CommandsTest, AValueOutsideTheChoicesMarksNone) {
  // As a hand-edited settings file may give them.
  Options.Sort = SortOrder{9};
  Options.Graph = GraphMode{0};
  // Writing to Options directly runs no command, so the marks have to be brought up to date by
  // hand.
  form->Commands().UpdateCommandStates();
  ExpectMarksFollowOptions(*form, "no valid sort or graph");
  for (const QToolButton* b :
       {form->Commands().Button(CommandId::SortName), form->Commands().Button(CommandId::SortExt),
        form->Commands().Button(CommandId::SortSize), form->Commands().Button(CommandId::SortTime),
        form->Commands().Button(CommandId::GraphSize), form->Commands().Button(CommandId::GraphPer),
        form->Commands().Button(CommandId::GraphPie)}) {
    // The comparison above would also pass if item and button matched for another reason; here
    // each button is required to be up. Directories first is left out, as it is independent of the
    // chosen order.
    EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
  }
  // Choosing one from there presses it alone.
  form->Commands().Button(CommandId::SortExt)->click();
  EXPECT_EQ(Options.Sort, SortOrder::Extension);
  ExpectMarksFollowOptions(*form, "sort chosen again");
}

TEST_F(CommandsTest, AdvancedOptionsAreDisabledDuringARead) {
  // The workers wait for the probe, so the read cannot end before the timer
  // has run; only a read that lets no timer run waits out the deadline.
  for (int i = 0; i < 30; ++i) drive.Folder("many/d" + std::to_string(i));
  // Shared between the timer's callback, which sets it, and the listing hook, which the workers
  // poll; hence atomic.
  std::atomic<bool> sawRead = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The hook refers to a local variable, so it has to be removed before the test returns.
  SetListingHook([&sawRead, until](int, const char*) {
    while (!sawRead && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  // Starts as true, so the final check can pass only if the probe really ran and found the item
  // disabled.
  bool enabledDuringRead = true;
  QTimer probe;
  // A zero interval fires whenever the event loop has dealt with its pending events.
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    // Ticks before the read starts, and those after the first one that saw it, do nothing.
    if (!form->Doc().Busy() || sawRead) return;
    // This also releases the waiting workers.
    sawRead = true;
    // popup() returns at once, where exec() would hold the callback until the menu closed.
    form->Commands().MenuOption()->popup(QPoint(0, 0));
    enabledDuringRead = form->Commands().Action(CommandId::Advanced)->isEnabled();
    form->Commands().MenuOption()->close();
  });
  // Started before the click, because the probe has to fire while the click's read is still
  // running.
  probe.start();
  form->Drives().BtnStart()->click();
  probe.stop();
  SetListingHook(nullptr);
  ASSERT_TRUE(sawRead) << "the read let no timer run";
  EXPECT_FALSE(enabledDuringRead);
  form->Commands().MenuOption()->popup(QPoint(0, 0));
  // Checked again after the read, so an item that is simply always disabled does not pass.
  EXPECT_TRUE(form->Commands().Action(CommandId::Advanced)->isEnabled());
  form->Commands().MenuOption()->close();
}

}  // namespace
