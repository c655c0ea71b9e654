// While a re-read replaces a directory's children, every command that would
// change the tree or act on the disk is refused, by menu, popup and key; when
// the read is done the tree shows only nodes of the model.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "commands_fixture.h"
#include "main_window_parts.h"
#include "model/node.h"
#include "settings/options.h"

namespace fs = std::filesystem;

namespace {

void PressKey(QWidget* view, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(view, &press);
  QApplication::sendEvent(view, &release);
}

}  // namespace

class BusyDocumentTest : public CommandsTest {
 protected:
  // Every way to change the tree or the disk, tried while `read` runs.
  void TryEverything(s_flinfo* dir) {
    // A question would mean a command went ahead; it is answered No at once.
    QTimer questions;
    questions.setInterval(10);
    QObject::connect(&questions, &QTimer::timeout, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "a command asked: " << modal->metaObject()->className();
        modal->close();
      }
    });
    questions.start();
    CommandSet& c = form->Commands();
    form->Tree().SelectTreeNode(dir);
    for (CommandId id :
         {CommandId::Trash, CommandId::Delete, CommandId::ReadAgain, CommandId::Import, CommandId::ReadFolder,
          CommandId::Export, CommandId::SortName, CommandId::SortDirFirst, CommandId::SizeCluster,
          CommandId::Advanced, CommandId::Open, CommandId::Explore}) {
      c.UpdateCommandEnabling();
      EXPECT_FALSE(c.Action(id)->isEnabled()) << c.Action(id)->text().toStdString();
      c.Action(id)->trigger();
    }
    // The popup's items are the same actions, refused the same way.
    PopUpOver(form->Tree().TreeView1()->viewport(), QPoint(5, 5));
    for (QAction* item : c.PomTree()->actions()) {
      if (!item->isSeparator() && item != c.Action(CommandId::GoUp) && item != c.Action(CommandId::Select)) {
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
      }
    }
    c.Action(CommandId::Trash)->trigger();
    // Delete and F5 on the selected line.
    form->Tree().SelectTreeNode(dir);
    PressKey(form->Tree().TreeView1(), Qt::Key_Delete);
    PressKey(form->Tree().TreeView1(), Qt::Key_F5);
    // The controllers refuse when called directly, too.
    form->Trash().TrashItem(dir);
    form->Deletion().DeleteItem(dir);
    form->Reading().ReadDirectoryAgain(dir);
    form->Reading().ImportFile(drive.MountPoint() + "/top.txt");
    EXPECT_FALSE(form->Doc().ChangeOptions(OptionChange::Occupancy));
    ++tries;
  }

  // Every line's node stands in the model as it is now.
  void ExpectOnlyModelNodes() {
    for (int row = 0; row < form->Tree().TreeRowCount(); ++row) {
      EXPECT_TRUE(form->Doc().Stands(form->Tree().TreeNodeAt(row), form->Doc().Generation())) << row;
    }
    EXPECT_TRUE(form->Doc().Stands(form->State().CurrentNode(), form->Doc().Generation()));
  }

  int tries = 0;
};

TEST_F(BusyDocumentTest, CommandsDuringARereadOfTheCurrentDirectoryAreRefused) {
  s_flinfo* a = TopEntry("A");
  form->Tree().ShowDirectory(a);
  const SortOrder sort = Options.Sort;
  const uint64_t generation = form->Doc().Generation();
  // The read lets events run; this is what a user does meanwhile.
  QObject::connect(&form->Events(), &DocumentEvents::busyChanged, form.get(), [&](bool busy) {
    if (busy) TryEverything(a);
  });
  form->Commands().Action(CommandId::ReadAgain)->trigger();
  ASSERT_EQ(tries, 1) << "the re-read ran";
  EXPECT_FALSE(form->Doc().Busy());

  EXPECT_TRUE(fs::exists(drive.MountPoint() + "/A/a.txt")) << "nothing left the disk";
  EXPECT_EQ(Options.Sort, sort);
  EXPECT_EQ(form->Doc().Generation(), generation) << "no read replaced the tree";
  EXPECT_EQ(form->State().CurrentNode(), a);
  EXPECT_TRUE(form->Doc().Stands(a, generation));
  ExpectOnlyModelNodes();
}
