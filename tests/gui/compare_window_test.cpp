// Comparing what is shown with an earlier export: the size list's bar column
// names each line's change, the status bar the earlier read's time, and the
// comparison stays through a re-read until it is ended.
#include <gtest/gtest.h>

#include <QDialog>
#include <filesystem>

#include "commands_fixture.h"
#include "main_window_parts.h"
#include "mainwindow/qt/status_panels.h"
#include "modal_answer.h"
#include "model/node.h"

namespace fs = std::filesystem;

class CompareWindowTest : public CommandsTest {
 protected:
  QString ChangeOf(const std::string& name) {
    const int row = form->Tree().TreeRowOf(Line(name));
    EXPECT_GE(row, 0) << name;
    return form->SizeList().CellText(2, row).trimmed();
  }
  QTemporaryDir folder;
};

TEST_F(CompareWindowTest, ChangesShowOnTheirLinesUntilTheComparisonEnds) {
  const std::string earlier = folder.path().toStdString() + "/earlier.json";
  form->JsonExport().ExportTo(earlier);
  ASSERT_TRUE(fs::exists(earlier));
  EXPECT_FALSE(form->Commands().Action(CommandId::EndCompare)->isEnabled());

  // The disk changes, and the Root is read again.
  fs::resize_file(drive.MountPoint() + "/top.txt", 9000);
  drive.File("new.txt", 100);
  fs::remove_all(drive.MountPoint() + "/onlyfiles");
  form->Tree().SelectTreeNode(&Root);
  form->Commands().Action(CommandId::ReadAgain)->trigger();
  for (const s_flinfo* n = FirstChild(&Root); n != nullptr; n = NextSibling(n))
    ASSERT_NE(n->name(), "onlyfiles") << "the folder went with the re-read";

  form->Reading().CompareWith(earlier);
  ASSERT_TRUE(form->Doc().Earlier().Active());
  EXPECT_TRUE(form->Commands().Action(CommandId::EndCompare)->isEnabled());
  EXPECT_EQ(ChangeOf("top.txt"), QStringLiteral("+4,000"));
  EXPECT_EQ(ChangeOf("new.txt"), QStringLiteral("新 +100"));
  EXPECT_EQ(ChangeOf("A"), QStringLiteral("0"));
  EXPECT_TRUE(form->Status().StatusBar1()->PanelText(0).contains(QStringLiteral("比較 ")));

  // A delete keeps the comparison and its figures follow.
  fs::remove(drive.MountPoint() + "/A/Sub/s.txt");
  form->Tree().ShowDirectory(Line("A"));
  form->Tree().SelectTreeNode(Line("Sub"));
  form->Commands().Action(CommandId::ReadAgain)->trigger();
  form->Tree().ShowDirectory(nullptr);
  EXPECT_EQ(ChangeOf("A"), QStringLiteral("\u2212") + QStringLiteral("300"));

  form->Commands().Action(CommandId::EndCompare)->trigger();
  EXPECT_FALSE(form->Doc().Earlier().Active());
  EXPECT_TRUE(ChangeOf("top.txt").isEmpty());
  EXPECT_FALSE(form->Status().StatusBar1()->PanelText(0).contains(QStringLiteral("比較")));
}

TEST_F(CompareWindowTest, AFileThatIsNoExportKeepsTheWindowAsItWas) {
  const std::string notAnExport = drive.MountPoint() + "/top.txt";
  AnswerModal<QDialog>([](QDialog* d) { d->accept(); });
  form->Reading().CompareWith(notAnExport);
  EXPECT_FALSE(form->Doc().Earlier().Active());
  EXPECT_TRUE(ChangeOf("top.txt").isEmpty());
}
