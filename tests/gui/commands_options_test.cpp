// The option commands: the options they set, their check marks, the toolbar's
// pressed buttons, and when the views are rebuilt.
#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "commands_fixture.h"
#include "mainwindow/qt/tree_model.h"

namespace {

// The check marks the options call for, and the pressed buttons copied from
// them.
void ExpectMarksFollowOptions(const TForm1& f, const std::string& label) {
  SCOPED_TRACE(label);
  EXPECT_EQ(f.MenuOptionSortName->isChecked(), Options.Sort == 1);
  EXPECT_EQ(f.MenuOptionSortSize->isChecked(), Options.Sort == 2);
  EXPECT_EQ(f.MenuOptionSortTime->isChecked(), Options.Sort == 3);
  EXPECT_EQ(f.MenuOptionSortExt->isChecked(), Options.Sort == 4);
  EXPECT_EQ(f.MenuOptionSortDir->isChecked(), Options.DirFirst);
  EXPECT_EQ(f.MenuOptionGraphSize->isChecked(), Options.Graph == 1);
  EXPECT_EQ(f.MenuOptionGraphPer->isChecked(), Options.Graph == 2);
  EXPECT_EQ(f.MenuOptionGraphPie->isChecked(), Options.Graph == 3);
  EXPECT_EQ(f.MenuOptionSizeFile->isChecked(), Options.Size == 1);
  EXPECT_EQ(f.MenuOptionSizeCluster->isChecked(), Options.Size == 2);
  EXPECT_EQ(f.MenuOptionShowFile->isChecked(), Options.Show == 1);
  EXPECT_EQ(f.MenuOptionShowDir->isChecked(), Options.Show == 2);
  EXPECT_EQ(f.menuOptionToolbar->isChecked(), Options.ToolBar);
  const std::pair<QToolButton*, QAction*> pressed[] = {
      {f.spdSortName, f.MenuOptionSortName}, {f.spdSortExt, f.MenuOptionSortExt},
      {f.spdSortSize, f.MenuOptionSortSize}, {f.spdSortTime, f.MenuOptionSortTime},
      {f.spdSortDir, f.MenuOptionSortDir},   {f.spdGraphSize, f.MenuOptionGraphSize},
      {f.spdGraphPer, f.MenuOptionGraphPer}, {f.spdGraphPie, f.MenuOptionGraphPie},
  };
  for (const auto& [button, item] : pressed) {
    EXPECT_EQ(button->isChecked(), item->isChecked()) << button->objectName().toStdString();
  }
}

struct OptionStep {
  const char* label;
  std::function<void(TForm1&)> act;
  std::function<bool()> holds;
};

TEST_F(CommandsTest, EveryOptionCommandSetsItsOptionMarksAndButtons) {
  const OptionStep steps[] = {
      {"menu: by type", [](TForm1& f) { f.MenuOptionSortExt->trigger(); }, [] { return Options.Sort == 4; }},
      {"menu: by size", [](TForm1& f) { f.MenuOptionSortSize->trigger(); }, [] { return Options.Sort == 2; }},
      {"button: by date", [](TForm1& f) { f.spdSortTime->click(); }, [] { return Options.Sort == 3; }},
      {"button: by name", [](TForm1& f) { f.spdSortName->click(); }, [] { return Options.Sort == 1; }},
      {"menu: directories first", [](TForm1& f) { f.MenuOptionSortDir->trigger(); },
       [] { return !Options.DirFirst; }},
      {"button: directories first", [](TForm1& f) { f.spdSortDir->click(); },
       [] { return Options.DirFirst; }},
      {"menu: share bars", [](TForm1& f) { f.MenuOptionGraphPer->trigger(); },
       [] { return Options.Graph == 2; }},
      {"button: pie", [](TForm1& f) { f.spdGraphPie->click(); }, [] { return Options.Graph == 3; }},
      {"button: size bars", [](TForm1& f) { f.spdGraphSize->click(); }, [] { return Options.Graph == 1; }},
      {"menu: clusters", [](TForm1& f) { f.MenuOptionSizeCluster->trigger(); },
       [] { return Options.Size == 2; }},
      {"menu: file sizes", [](TForm1& f) { f.MenuOptionSizeFile->trigger(); },
       [] { return Options.Size == 1; }},
      {"menu: directories only", [](TForm1& f) { f.MenuOptionShowDir->trigger(); },
       [] { return Options.Show == 2; }},
      {"menu: with files", [](TForm1& f) { f.MenuOptionShowFile->trigger(); },
       [] { return Options.Show == 1; }},
      {"menu: toolbar off", [](TForm1& f) { f.menuOptionToolbar->trigger(); },
       [] { return !Options.ToolBar; }},
  };
  for (const OptionStep& step : steps) {
    step.act(*form);
    EXPECT_TRUE(step.holds()) << step.label;
    ExpectMarksFollowOptions(*form, step.label);
  }
  EXPECT_TRUE(form->pnlToolbar->isHidden());
}

TEST_F(CommandsTest, OptionsShowInTheViewsAtOnce) {
  form->MenuOptionShowDir->trigger();
  EXPECT_EQ(form->TreeRowOf(TopEntry("top.txt")), -1);
  EXPECT_GE(form->TreeRowOf(TopEntry("A")), 0);
  form->MenuOptionGraphPie->trigger();
  EXPECT_TRUE(form->pntChart->isVisible());
  form->MenuOptionGraphSize->trigger();
  EXPECT_FALSE(form->pntChart->isVisible());
}

TEST_F(CommandsTest, ChoosingTheSetValueRebuildsNothingButDirectoriesFirstAlwaysRebuilds) {
  QSignalSpy rebuilds(form->TreeItems, &QAbstractItemModel::modelReset);
  // A rebuild would select the current directory's line again.
  s_flinfo* file = TopEntry("top.txt");
  form->SelectTreeNode(file);
  const std::pair<const char*, std::function<void()>> unchanged[] = {
      {"sort menu", [&] { form->MenuOptionSortName->trigger(); }},
      {"sort button", [&] { form->spdSortName->click(); }},
      {"size", [&] { form->MenuOptionSizeFile->trigger(); }},
      {"show", [&] { form->MenuOptionShowFile->trigger(); }},
      {"graph", [&] { form->MenuOptionGraphSize->trigger(); }},
      {"pressed graph button", [&] { form->spdGraphSize->click(); }},
  };
  for (const auto& [label, act] : unchanged) {
    act();
    EXPECT_EQ(rebuilds.count(), 0) << label;
    EXPECT_EQ(form->SelectedNode(), file) << label;
    ExpectMarksFollowOptions(*form, label);
  }
  EXPECT_TRUE(form->spdSortName->isChecked());
  EXPECT_TRUE(form->spdGraphSize->isChecked());

  const bool dirFirst = Options.DirFirst;
  form->MenuOptionSortDir->trigger();
  EXPECT_EQ(rebuilds.count(), 1);
  EXPECT_EQ(Options.DirFirst, !dirFirst);
  EXPECT_EQ(form->SelectedNode(), &Root);
  form->spdSortDir->click();
  EXPECT_EQ(rebuilds.count(), 2);
  EXPECT_EQ(Options.DirFirst, dirFirst);
  ExpectMarksFollowOptions(*form, "directories first twice");
}

TEST_F(CommandsTest, PressedPieButtonClickedAgainChangesNothing) {
  form->spdGraphPie->click();
  ASSERT_EQ(Options.Graph, 3);
  QSignalSpy rebuilds(form->TreeItems, &QAbstractItemModel::modelReset);
  form->spdGraphPie->click();
  EXPECT_TRUE(form->spdGraphPie->isChecked());
  EXPECT_FALSE(form->spdGraphSize->isChecked());
  EXPECT_FALSE(form->spdGraphPer->isChecked());
  EXPECT_EQ(Options.Graph, 3);
  EXPECT_EQ(rebuilds.count(), 0);
}

TEST_F(CommandsTest, AValueOutsideTheChoicesMarksNone) {
  // As a hand-edited settings file may give them.
  Options.Sort = 9;
  Options.Graph = 0;
  form->UpdateCommandStates();
  ExpectMarksFollowOptions(*form, "no valid sort or graph");
  for (const QToolButton* b : {form->spdSortName, form->spdSortExt, form->spdSortSize, form->spdSortTime,
                               form->spdGraphSize, form->spdGraphPer, form->spdGraphPie}) {
    EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
  }
  // Choosing one from there presses it alone.
  form->spdSortExt->click();
  EXPECT_EQ(Options.Sort, 4);
  ExpectMarksFollowOptions(*form, "sort chosen again");
}

TEST_F(CommandsTest, AdvancedOptionsAreDisabledDuringARead) {
  // Enough directories that the read lets the timer run.
  for (int i = 0; i < 3000; ++i) drive.Folder("many/d" + std::to_string(i));
  bool sawRead = false;
  bool enabledDuringRead = true;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (!form->ReadInProgress || sawRead) return;
    sawRead = true;
    form->MenuOption->popup(QPoint(0, 0));
    enabledDuringRead = form->MenuOptionAdv->isEnabled();
    form->MenuOption->close();
  });
  probe.start();
  form->BtnStart->click();
  probe.stop();
  ASSERT_TRUE(sawRead) << "the read let no timer run";
  EXPECT_FALSE(enabledDuringRead);
  form->MenuOption->popup(QPoint(0, 0));
  EXPECT_TRUE(form->MenuOptionAdv->isEnabled());
  form->MenuOption->close();
}

}  // namespace
