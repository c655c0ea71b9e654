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
  // Puts the label into each failure message below, since the callers run this helper in loops
  // where a bare message would not tell which step went wrong.
  SCOPED_TRACE(label);
  // Each group is compared item by item with its option, so exactly one mark is expected for a
  // listed value and none for another: with Sort 2 only the size item may be checked, with Sort 9
  // none of the four.
  EXPECT_EQ(f.Commands().MenuOptionSortName()->isChecked(), Options.Sort == 1);
  EXPECT_EQ(f.Commands().MenuOptionSortSize()->isChecked(), Options.Sort == 2);
  EXPECT_EQ(f.Commands().MenuOptionSortTime()->isChecked(), Options.Sort == 3);
  EXPECT_EQ(f.Commands().MenuOptionSortExt()->isChecked(), Options.Sort == 4);
  EXPECT_EQ(f.Commands().MenuOptionSortDir()->isChecked(), Options.DirFirst);
  EXPECT_EQ(f.Commands().MenuOptionGraphSize()->isChecked(), Options.Graph == 1);
  EXPECT_EQ(f.Commands().MenuOptionGraphPer()->isChecked(), Options.Graph == 2);
  EXPECT_EQ(f.Commands().MenuOptionGraphPie()->isChecked(), Options.Graph == 3);
  EXPECT_EQ(f.Commands().MenuOptionSizeFile()->isChecked(), Options.Size == 1);
  EXPECT_EQ(f.Commands().MenuOptionSizeCluster()->isChecked(), Options.Size == 2);
  EXPECT_EQ(f.Commands().MenuOptionShowFile()->isChecked(), Options.Show == 1);
  EXPECT_EQ(f.Commands().MenuOptionShowDir()->isChecked(), Options.Show == 2);
  EXPECT_EQ(f.Commands().menuOptionToolbar()->isChecked(), Options.ToolBar);
  // The buttons are compared with their menu items and not with Options. As the items were checked
  // against Options just above, a button that passes agrees with the option as well.
  const std::pair<QToolButton*, QAction*> pressed[] = {
      {f.Commands().spdSortName(), f.Commands().MenuOptionSortName()},
      {f.Commands().spdSortExt(), f.Commands().MenuOptionSortExt()},
      {f.Commands().spdSortSize(), f.Commands().MenuOptionSortSize()},
      {f.Commands().spdSortTime(), f.Commands().MenuOptionSortTime()},
      {f.Commands().spdSortDir(), f.Commands().MenuOptionSortDir()},
      {f.Commands().spdGraphSize(), f.Commands().MenuOptionGraphSize()},
      {f.Commands().spdGraphPer(), f.Commands().MenuOptionGraphPer()},
      {f.Commands().spdGraphPie(), f.Commands().MenuOptionGraphPie()},
  };
  // The button's object name goes into the message because both sides are plain booleans and would
  // not show which pair differs.
  for (const auto& [button, item] : pressed) {
    EXPECT_EQ(button->isChecked(), item->isChecked()) << button->objectName().toStdString();
  }
}

// One command and what it must leave behind. The check is a function, not a value, because it has
// to read Options after the action has run.
struct OptionStep {
  const char* label;
  std::function<void(TForm1&)> act;
  std::function<bool()> holds;
};

// The steps share one form and one set of options, so their order matters: each starts from what
// the step before it left.
TEST_F(CommandsTest, EveryOptionCommandSetsItsOptionMarksAndButtons) {
  // Sort goes through 4, 2, 3, 1 and Graph through 2, 3, 1, so no step in these groups repeats the
  // value of the one before and passes by doing nothing. Directories first is a toggle: the menu
  // turns it off, which needs it on at the start, and the button turns it on again. New steps must
  // keep this chain intact.
  const OptionStep steps[] = {
      {"menu: by type", [](TForm1& f) { f.Commands().MenuOptionSortExt()->trigger(); },
       [] { return Options.Sort == 4; }},
      {"menu: by size", [](TForm1& f) { f.Commands().MenuOptionSortSize()->trigger(); },
       [] { return Options.Sort == 2; }},
      {"button: by date", [](TForm1& f) { f.Commands().spdSortTime()->click(); },
       [] { return Options.Sort == 3; }},
      {"button: by name", [](TForm1& f) { f.Commands().spdSortName()->click(); },
       [] { return Options.Sort == 1; }},
      {"menu: directories first", [](TForm1& f) { f.Commands().MenuOptionSortDir()->trigger(); },
       [] { return !Options.DirFirst; }},
      {"button: directories first", [](TForm1& f) { f.Commands().spdSortDir()->click(); },
       [] { return Options.DirFirst; }},
      {"menu: share bars", [](TForm1& f) { f.Commands().MenuOptionGraphPer()->trigger(); },
       [] { return Options.Graph == 2; }},
      {"button: pie", [](TForm1& f) { f.Commands().spdGraphPie()->click(); },
       [] { return Options.Graph == 3; }},
      {"button: size bars", [](TForm1& f) { f.Commands().spdGraphSize()->click(); },
       [] { return Options.Graph == 1; }},
      {"menu: clusters", [](TForm1& f) { f.Commands().MenuOptionSizeCluster()->trigger(); },
       [] { return Options.Size == 2; }},
      {"menu: file sizes", [](TForm1& f) { f.Commands().MenuOptionSizeFile()->trigger(); },
       [] { return Options.Size == 1; }},
      {"menu: directories only", [](TForm1& f) { f.Commands().MenuOptionShowDir()->trigger(); },
       [] { return Options.Show == 2; }},
      {"menu: with files", [](TForm1& f) { f.Commands().MenuOptionShowFile()->trigger(); },
       [] { return Options.Show == 1; }},
      {"menu: toolbar off", [](TForm1& f) { f.Commands().menuOptionToolbar()->trigger(); },
       [] { return !Options.ToolBar; }},
  };
  for (const OptionStep& step : steps) {
    // The mark check comes after every step and covers all groups, so a command that disturbs an
    // option's mark in another group is caught too.
    step.act(*form);
    EXPECT_TRUE(step.holds()) << step.label;
    ExpectMarksFollowOptions(*form, step.label);
  }
  // The last step switched the toolbar off. isHidden tells whether the panel itself is hidden,
  // whatever the state of the windows around it.
  EXPECT_TRUE(form->Commands().pnlToolbar()->isHidden());
}

TEST_F(CommandsTest, OptionsShowInTheViewsAtOnce) {
  form->Commands().MenuOptionShowDir()->trigger();
  // A row of -1 means that the tree has no line for the entry. The file must be gone while the
  // directory beside it keeps its line.
  EXPECT_EQ(form->Tree().TreeRowOf(TopEntry("top.txt")), -1);
  EXPECT_GE(form->Tree().TreeRowOf(TopEntry("A")), 0);
  form->Commands().MenuOptionGraphPie()->trigger();
  EXPECT_TRUE(form->Chart().pntChart()->isVisible());
  // Going back to bars has to hide the chart again, so both directions of the switch are covered.
  form->Commands().MenuOptionGraphSize()->trigger();
  EXPECT_FALSE(form->Chart().pntChart()->isVisible());
}

TEST_F(CommandsTest, ChoosingTheSetValueRebuildsNothingButDirectoriesFirstAlwaysRebuilds) {
  // The spy counts from its creation, so resets made while the form was being set up do not matter
  // here.
  QSignalSpy rebuilds(form->Tree().TreeItems(), &QAbstractItemModel::modelReset);
  // A rebuild would select the current directory's line again.
  s_flinfo* file = TopEntry("top.txt");
  form->Tree().SelectTreeNode(file);
  // Each entry names the value already set: 1 for Sort, Size, Show and Graph. A changed starting
  // value in the fixture would turn these into real changes and break the test.
  const std::pair<const char*, std::function<void()>> unchanged[] = {
      {"sort menu", [&] { form->Commands().MenuOptionSortName()->trigger(); }},
      {"sort button", [&] { form->Commands().spdSortName()->click(); }},
      {"size", [&] { form->Commands().MenuOptionSizeFile()->trigger(); }},
      {"show", [&] { form->Commands().MenuOptionShowFile()->trigger(); }},
      {"graph", [&] { form->Commands().MenuOptionGraphSize()->trigger(); }},
      {"pressed graph button", [&] { form->Commands().spdGraphSize()->click(); }},
  };
  for (const auto& [label, act] : unchanged) {
    act();
    EXPECT_EQ(rebuilds.count(), 0) << label;
    EXPECT_EQ(form->Tree().SelectedNode(), file) << label;
    // A click on a checkable button or item may flip its check before the command runs, so the
    // marks must be right again even though the option did not change.
    ExpectMarksFollowOptions(*form, label);
  }
  // The helper only proves that buttons and items agree. These two lines prove that the clicked
  // buttons are really still down.
  EXPECT_TRUE(form->Commands().spdSortName()->isChecked());
  EXPECT_TRUE(form->Commands().spdGraphSize()->isChecked());

  // The starting value is kept so that the test holds for either setting: one toggle gives its
  // opposite, the second brings it back.
  const bool dirFirst = Options.DirFirst;
  form->Commands().MenuOptionSortDir()->trigger();
  EXPECT_EQ(rebuilds.count(), 1);
  EXPECT_EQ(Options.DirFirst, !dirFirst);
  // The file selected above has lost the selection to the current directory, which shows that the
  // lines were really built anew.
  EXPECT_EQ(form->Tree().SelectedNode(), &Root);
  form->Commands().spdSortDir()->click();
  EXPECT_EQ(rebuilds.count(), 2);
  EXPECT_EQ(Options.DirFirst, dirFirst);
  ExpectMarksFollowOptions(*form, "directories first twice");
}

TEST_F(CommandsTest, PressedPieButtonClickedAgainChangesNothing) {
  // Puts the graph on 3 before the spy exists, so the change that the first click makes is not
  // counted.
  form->Commands().spdGraphPie()->click();
  ASSERT_EQ(Options.Graph, 3);
  QSignalSpy rebuilds(form->Tree().TreeItems(), &QAbstractItemModel::modelReset);
  form->Commands().spdGraphPie()->click();
  // The second click must neither release the pressed button nor hand the press to another one of
  // its group.
  EXPECT_TRUE(form->Commands().spdGraphPie()->isChecked());
  EXPECT_FALSE(form->Commands().spdGraphSize()->isChecked());
  EXPECT_FALSE(form->Commands().spdGraphPer()->isChecked());
  EXPECT_EQ(Options.Graph, 3);
  EXPECT_EQ(rebuilds.count(), 0);
}

TEST_F(CommandsTest, AValueOutsideTheChoicesMarksNone) {
  // As a hand-edited settings file may give them.
  Options.Sort = 9;
  // The options are written directly, with no command run, so the marks are still the old ones
  // until UpdateCommandStates is called.
  Options.Graph = 0;
  form->Commands().UpdateCommandStates();
  ExpectMarksFollowOptions(*form, "no valid sort or graph");
  for (const QToolButton* b :
       {form->Commands().spdSortName(), form->Commands().spdSortExt(), form->Commands().spdSortSize(),
        form->Commands().spdSortTime(), form->Commands().spdGraphSize(), form->Commands().spdGraphPer(),
        form->Commands().spdGraphPie()}) {
    // Sort 9 and Graph 0 match no item, so all seven buttons of the two groups must be up,
    // including those that were down before.
    EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
  }
  // Choosing one from there presses it alone.
  form->Commands().spdSortExt()->click();
  EXPECT_EQ(Options.Sort, 4);
  ExpectMarksFollowOptions(*form, "sort chosen again");
}

TEST_F(CommandsTest, AdvancedOptionsAreDisabledDuringARead) {
  // The workers wait for the probe, so the read cannot end before the timer
  // has run; only a read that lets no timer run waits out the deadline.
  for (int i = 0; i < 30; ++i) drive.Folder("many/d" + std::to_string(i));
  // Atomic because the listing workers read it while the timer's handler sets it on the test's
  // thread.
  std::atomic<bool> sawRead = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The hook holds each listing until the probe has run or the deadline has passed. It refers to a
  // local variable, so it must be taken out again before this test ends.
  SetListingHook([&sawRead, until](int, const char*) {
    while (!sawRead && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  // Starts as true, the failing value, so that a probe that never ran cannot pass for a disabled
  // item.
  bool enabledDuringRead = true;
  QTimer probe;
  // An interval of 0 fires whenever the event loop gets a turn, so the probe strikes as soon as
  // the read lets events through.
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    // Timeouts before the read has begun are passed over, and after the first hit the later ones
    // do nothing.
    if (!form->State().ReadInProgress() || sawRead) return;
    sawRead = true;
    // The item is looked at with its menu open, because popup announces the menu before showing it
    // and that is where items can be brought up to date. Unlike exec it returns at once, so the
    // handler goes on.
    form->Commands().MenuOption()->popup(QPoint(0, 0));
    enabledDuringRead = form->Commands().MenuOptionAdv()->isEnabled();
    form->Commands().MenuOption()->close();
  });
  probe.start();
  // The read has to run inside this click: the probe is stopped and the hook removed right after
  // it.
  form->Drives().BtnStart()->click();
  probe.stop();
  SetListingHook(nullptr);
  ASSERT_TRUE(sawRead) << "the read let no timer run";
  EXPECT_FALSE(enabledDuringRead);
  form->Commands().MenuOption()->popup(QPoint(0, 0));
  // The menu is opened afresh, as the item must be enabled again once the read is over.
  EXPECT_TRUE(form->Commands().MenuOptionAdv()->isEnabled());
  form->Commands().MenuOption()->close();
}

}  // namespace
