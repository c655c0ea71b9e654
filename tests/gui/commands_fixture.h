// A main window showing a small drive read by the real reader, for the
// commands' tests: a directory with entries, an empty one, one holding only
// files, and a file at the top.
#pragma once

#include <QContextMenuEvent>
#include <QListView>
#include <QMenu>
#include <QPushButton>

#include "chart/qt/pie_paint_box.h"
#include "window_fixture.h"

class CommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    REQUIRE_TMPFS(drive);
    drive.File("A/Sub/s.txt", 300);
    drive.File("A/a.txt", 20);
    drive.Folder("empty");
    drive.File("onlyfiles/f.txt", 40);
    drive.File("top.txt", 5000);
    Create();
    ShowAndActivate();
    ChooseDrive(drive);
    form->Drives().BtnStart()->click();
    ASSERT_EQ(form->State().CurrentNode(), &Root);
  }

  // The node of the line named `name`; "/" is the Root's line. A gone
  // line's name names none.
  s_flinfo* Line(const std::string& name) const {
    if (name == "/") return &Root;
    for (int row = 0; row < form->Tree().TreeRowCount(); ++row) {
      s_flinfo* node = form->Tree().TreeNodeAt(row);
      if (node != nullptr && node->name() == name) return node;
    }
    ADD_FAILURE() << "no line " << name;
    return nullptr;
  }
  // A directory or file at the top of the drive, from the model.
  static s_flinfo* TopEntry(const std::string& name) {
    if (name == "/") return &Root;
    for (s_flinfo* n = FirstChild(&Root); n != nullptr; n = NextSibling(n)) {
      if (n->name() == name) return n;
    }
    ADD_FAILURE() << "no entry " << name;
    return nullptr;
  }
  // Opens the popup as a right click on `over` at `pos` does, then closes it.
  void PopUpOver(QWidget* over, const QPoint& pos) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, over->mapToGlobal(pos));
    QApplication::sendEvent(over, &event);
    EXPECT_TRUE(form->Commands().PomTree()->isVisible());
    form->Commands().PomTree()->close();
  }

  TmpfsDrive drive;
};
