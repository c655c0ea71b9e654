// Which commands are enabled for the current directory and the selected
// line, the same in the file menu, the popup menu and the toolbar.
#include <gtest/gtest.h>

#include <QAction>
#include <QToolButton>

#include "commands_fixture.h"

namespace {

// Filled by position throughout, so the field order must agree with Describe, the three lists in
// ExpectEnabled and the case table.
struct Enabled {
  bool select, open, view, explore, remove, trash, save, up;
};

// One digit per flag lets a failed comparison show all eight at once: open, explore and save alone
// give "01010010".
std::string Describe(const Enabled& e) {
  std::string s;
  for (bool b : {e.select, e.open, e.view, e.explore, e.remove, e.trash, e.save, e.up}) s += b ? '1' : '0';
  return s;
}

// A hidden QAction reports itself disabled; the rules' state shows once it
// is visible again.
bool RuleEnabled(QAction* item) {
  if (item->isVisible()) return item->isEnabled();
  // The item is shown only for as long as it takes to read its state, then hidden again, so the
  // caller finds its visibility unchanged.
  item->setVisible(true);
  const bool enabled = item->isEnabled();
  item->setVisible(false);
  return enabled;
}

// Every command's menu item, popup item (where it has one) and button.
void ExpectEnabled(TForm1& f, const Enabled& want, const std::string& label) {
  const Enabled menu{RuleEnabled(f.Commands().Action(CommandId::Select)),
                     RuleEnabled(f.Commands().Action(CommandId::Open)),
                     RuleEnabled(f.Commands().Action(CommandId::QuickView)),
                     RuleEnabled(f.Commands().Action(CommandId::Explore)),
                     RuleEnabled(f.Commands().Action(CommandId::Delete)),
                     RuleEnabled(f.Commands().Action(CommandId::Trash)),
                     RuleEnabled(f.Commands().Action(CommandId::SaveText)),
                     RuleEnabled(f.Commands().Action(CommandId::GoUp))};
  // Menu and popup share one action per command, so the same actions are read again. The popup has
  // no item for saving text; the wanted value fills that place so that it cannot cause a mismatch.
  const Enabled popup{RuleEnabled(f.Commands().Action(CommandId::Select)),
                      RuleEnabled(f.Commands().Action(CommandId::Open)),
                      RuleEnabled(f.Commands().Action(CommandId::QuickView)),
                      RuleEnabled(f.Commands().Action(CommandId::Explore)),
                      RuleEnabled(f.Commands().Action(CommandId::Delete)),
                      RuleEnabled(f.Commands().Action(CommandId::Trash)),
                      want.save,
                      RuleEnabled(f.Commands().Action(CommandId::GoUp))};
  // Buttons are asked directly, since hiding one does not make it report itself disabled.
  const Enabled toolbar{f.Commands().Button(CommandId::Select)->isEnabled(),
                        f.Commands().Button(CommandId::Open)->isEnabled(),
                        f.Commands().Button(CommandId::QuickView)->isEnabled(),
                        f.Commands().Button(CommandId::Explore)->isEnabled(),
                        f.Commands().Button(CommandId::Delete)->isEnabled(),
                        want.trash,
                        f.Commands().Button(CommandId::SaveText)->isEnabled(),
                        f.Commands().Button(CommandId::GoUp)->isEnabled()};
  // select open view explore delete trash save up; no button moves to the Trash
  EXPECT_EQ(Describe(menu), Describe(want)) << label << " (menu)";
  EXPECT_EQ(Describe(popup), Describe(want)) << label << " (popup)";
  EXPECT_EQ(Describe(toolbar), Describe(want)) << label << " (toolbar)";
}

TEST(CommandsBeforeARead, OnlyOptionAndHelpCommandsWork) {
  SetDefaultOptions();
  TForm1 f;
  // Set again after the form is built, so that the checks start from the defaults whatever
  // building it did to the options.
  SetDefaultOptions();
  // Nothing has been read or selected that would bring the states up to date, so the update is
  // asked for here.
  f.Commands().UpdateCommandStates();
  ExpectEnabled(f, {false, false, false, false, false, false, false, false}, "no drive read");
  EXPECT_TRUE(f.Commands().Action(CommandId::Advanced)->isEnabled());
  EXPECT_TRUE(f.Commands().Button(CommandId::HelpTopics)->isEnabled());
  EXPECT_TRUE(f.Commands().Button(CommandId::SortName)->isEnabled());

  // An option command changes the option and its marks, and shows nothing.
  f.Commands().Action(CommandId::SortName)->trigger();
  EXPECT_EQ(Options.Sort, SortOrder::Name);
  EXPECT_TRUE(f.Commands().Action(CommandId::SortName)->isChecked());
  EXPECT_TRUE(f.Commands().Button(CommandId::SortName)->isChecked());
  EXPECT_EQ(f.State().CurrentNode(), nullptr);
  EXPECT_EQ(f.Tree().TreeRowCount(), 0);
  // The model and the options are global. Both are put back so that the next test does not inherit
  // the name order set above.
  ClearModel();
  SetDefaultOptions();
}

// The rows show what deleting depends on: an empty directory can be deleted, one with entries can
// only go to the Trash, and the root can do neither. A directory whose files are hidden still
// counts as having entries. Selecting is for directories other than the current one, so a file or
// the current directory has it off.
struct EnablingCase {
  const char* label;
  const char* current;   // "/" the Root, else a directory at the top
  const char* selected;  // a line's name, "/" the Root's, "" none
  int32_t show;
  Enabled want;
};

// select, open, view, explore, delete, trash, save, up
const EnablingCase kCases[] = {
    {"root current, nothing selected", "/", "", 1, {false, false, false, false, false, false, true, false}},
    {"root current and selected", "/", "/", 1, {false, true, false, true, false, false, true, false}},
    {"a directory with entries", "/", "A", 1, {true, true, false, true, false, true, true, false}},
    {"an empty directory", "/", "empty", 1, {true, true, false, true, true, true, true, false}},
    {"a file", "/", "top.txt", 1, {false, true, true, true, true, true, true, false}},
    {"a directory of hidden files", "/", "onlyfiles", 2, {true, true, false, true, false, true, true, false}},
    {"current directory with entries selected",
     "A",
     "A",
     1,
     {false, true, false, true, false, true, true, true}},
    {"root line below the current directory",
     "A",
     "/",
     1,
     {true, true, false, true, false, false, true, true}},
    {"current empty directory selected",
     "empty",
     "empty",
     1,
     {false, true, false, true, true, true, true, true}},
};

TEST_F(CommandsTest, EnablingFollowsTheSelectionAndTheCurrentDirectory) {
  for (const EnablingCase& c : kCases) {
    // The order matters: the show option is in place before the directory is listed, and Line can
    // find a row only once its directory is showing.
    Options.Show = ShowKind{c.show};
    form->Tree().ShowDirectory(TopEntry(c.current));
    form->Tree().SelectTreeNode(*c.selected != '\0' ? Line(c.selected) : nullptr);
    // The toolbar follows the selection change; the menus as they open.
    emit form->Commands().MenuFile()->aboutToShow();
    // No line lies at (-1, -1). The cases count on the selection made above still standing once
    // the popup has opened there.
    PopUpOver(form->Tree().TreeView1()->viewport(), QPoint(-1, -1));
    ExpectEnabled(*form, c.want, c.label);
  }
}

TEST_F(CommandsTest, EmptyDriveRootCannotBeDeleted) {
  TmpfsDrive bare;
  REQUIRE_TMPFS(bare);
  // The second drive was mounted after the window filled its list, so the list is filled again
  // before the drive is chosen.
  form->Drives().FillDriveList();
  ChooseDrive(bare);
  form->Drives().BtnStart()->click();
  ASSERT_EQ(form->State().CurrentNode(), &Root);
  ASSERT_EQ(FirstChild(&Root), nullptr);
  form->Tree().SelectTreeNode(&Root);
  // The root has no entries here, yet deleting stays off, unlike for an empty directory below it.
  // Selecting is off because the root is already current.
  ExpectEnabled(*form, {false, true, false, true, false, false, true, false}, "empty drive's root");
}

TEST_F(CommandsTest, HiddenCommandsAreStillEnabledByTheRules) {
  form->Commands().HideQuickViewCommands();
  form->Commands().HideExploreCommands();
  // A file is chosen because the rules enable both quick view and explore for it, so a disabled
  // state below could only come from the hiding.
  form->Tree().SelectTreeNode(Line("top.txt"));
  for (QAction* a :
       {form->Commands().Action(CommandId::QuickView), form->Commands().Action(CommandId::QuickView),
        form->Commands().Action(CommandId::Explore), form->Commands().Action(CommandId::Explore)}) {
    EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
    EXPECT_TRUE(RuleEnabled(a)) << a->text().toStdString();
  }
  EXPECT_TRUE(form->Commands().Button(CommandId::QuickView)->isHidden());
  EXPECT_TRUE(form->Commands().Button(CommandId::QuickView)->isEnabled());
  EXPECT_TRUE(form->Commands().Button(CommandId::Explore)->isHidden());
  EXPECT_TRUE(form->Commands().Button(CommandId::Explore)->isEnabled());
  form->Layout().ArrangeToolButtons();
  // The buttons after the hidden two close up.
  EXPECT_EQ(form->Commands().Button(CommandId::Delete)->x(),
            form->Commands().Button(CommandId::Open)->x() + 23 + 4);
}

TEST_F(CommandsTest, PopupOverAnEmptyPartOfThePieDisablesTheEntryCommands) {
  form->Commands().Action(CommandId::GraphPie)->trigger();
  ASSERT_TRUE(form->Chart().pntChart()->isVisible());
  form->Chart().pntChart()->grab();  // paints the pie, which places its slices
  const QSize box = form->Chart().pntChart()->size();
  // A line is selected first so that the popup over the empty corner has a selection to clear.
  form->Tree().SelectTreeNode(Line("top.txt"));

  // Two pixels in from the bottom right corner lies outside the round pie but still inside the
  // widget.
  PopUpOver(form->Chart().pntChart(), QPoint(box.width() - 2, box.height() - 2));
  EXPECT_EQ(form->Tree().SelectedNode(), nullptr);
  // Saving text stays on because it does not need a selected line.
  ExpectEnabled(*form, {false, false, false, false, false, false, true, false}, "empty part of the pie");

  // Over a slice, its entry becomes the selected line.
  QPoint slice(-1, -1);
  // Every second pixel is tried until one belongs to top.txt, whose 5000 bytes against 360 for the
  // rest make its slice hard to miss. A point with x still at -1 means none was found, and that
  // also keeps the outer loop going.
  for (int y = 0; y < box.height() && slice.x() < 0; y += 2) {
    for (int x = 0; x < box.width(); x += 2) {
      if (form->Chart().PieHitTest(x, y) == Line("top.txt")) {
        slice = {x, y};
        break;
      }
    }
  }
  ASSERT_GE(slice.x(), 0) << "no slice of top.txt found";
  PopUpOver(form->Chart().pntChart(), slice);
  EXPECT_EQ(form->Tree().SelectedNode(), Line("top.txt"));
  EXPECT_TRUE(form->Commands().Action(CommandId::Open)->isEnabled());
  EXPECT_TRUE(form->Commands().Action(CommandId::Delete)->isEnabled());
}

TEST_F(CommandsTest, RightClickOnALineOpensThePopupForIt) {
  const QRect line = form->Tree().TreeView1()->visualRect(
      form->Tree().TreeView1()->model()->index(form->Tree().TreeRowOf(Line("empty")), 0));
  const QPoint point(line.left() + 40, line.center().y());
  // The popup request comes between press and release, so the line has already had the press when
  // the menu opens.
  QTest::mousePress(form->Tree().TreeView1()->viewport(), Qt::RightButton, {}, point);
  PopUpOver(form->Tree().TreeView1()->viewport(), point);
  QTest::mouseRelease(form->Tree().TreeView1()->viewport(), Qt::RightButton, {}, point);
  EXPECT_EQ(form->Tree().SelectedNode(), Line("empty"));
  // Both are on because the line is an empty directory other than the current one.
  EXPECT_TRUE(form->Commands().Action(CommandId::Select)->isEnabled());
  EXPECT_TRUE(form->Commands().Action(CommandId::Delete)->isEnabled());
}

}  // namespace
