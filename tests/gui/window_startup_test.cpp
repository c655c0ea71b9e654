// Start-up and the control of a read, through the real window and reader.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "modal_answer.h"
#include "scan/drive_info.h"
#include "scan/reader.h"
#include "ui/qt/TDlgMsg.h"
#include "window_fixture.h"

namespace {

// Runs the main window against tmpfs drives and checks what the user sees beside the state behind
// it: the prompt and its timer, the tree's lines, the current node and the busy flag. The usual
// path is Create, ShowAndActivate, ChooseDrive and a click on the start button, which returns
// after the read has ended. DriveInfo, Root, Options and CancelRequested are globals shared with
// the window, so the order of these steps matters.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

QColor PromptColour(const TForm1& form) {
  return form.Drives().lblMsg()->palette().color(QPalette::WindowText);
}

// Activates another window and then the main window again.
void Reactivate(TForm1& form) {
  // The local window takes the activation away and is destroyed on return. A failed ASSERT here
  // leaves only this helper, not the calling test.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 60000));
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 60000));
}

using StartupTest = MainWindowTest;

TEST_F(StartupTest, WaitsWithABlinkingPromptAndAnEmptyTree) {
  Create();
  ShowAndActivate();
  EXPECT_EQ(form->Drives().lblMsg()->text(),
            QStringLiteral("ドライブを選択し、スタートボタンを押してください"));
  EXPECT_TRUE(form->Drives().Timer1()->isActive());
  EXPECT_EQ(form->Drives().Timer1()->interval(), 1000);
  EXPECT_EQ(form->Tree().TreeRowCount(), 0);
  EXPECT_EQ(form->State().CurrentNode(), nullptr);
  EXPECT_FALSE(form->Doc().Busy());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Moltaru"));
  EXPECT_EQ(form->Drives().BtnStart()->text(), QStringLiteral("ｽﾀｰﾄ"));

  // The prompt blinks between red and blue; any other colour stays.
  EXPECT_EQ(PromptColour(*form), kRed);
  // The handler is called directly instead of waiting 1000 ms; no event loop runs between these
  // checks, so the real timer cannot add a change of its own.
  form->Drives().Timer1Timer();
  EXPECT_EQ(PromptColour(*form), kBlue);
  form->Drives().Timer1Timer();
  EXPECT_EQ(PromptColour(*form), kRed);
  QPalette green = form->Drives().lblMsg()->palette();
  green.setColor(QPalette::WindowText, Qt::green);
  form->Drives().lblMsg()->setPalette(green);
  form->Drives().Timer1Timer();
  EXPECT_EQ(PromptColour(*form), QColor(Qt::green));
}

TEST_F(StartupTest, StartReadsTheChosenDriveAndStopsThePrompt) {
  TmpfsDrive drive;
  // The macro returns from the test body when the mount failed, so it has to come before the first
  // file is written; otherwise the files would land in the plain temporary folder.
  REQUIRE_TMPFS(drive);
  drive.File("a.txt", 10);
  drive.File("DIR/b.txt", 20);
  Create();
  ShowAndActivate();
  ChooseDrive(drive);
  EXPECT_EQ(DriveInfo.Letter, drive.MountPoint());
  EXPECT_EQ(form->Drives().lblMsg()->text(), QStringLiteral("スタートボタンを押してください"));
  EXPECT_EQ(form->Tree().TreeRowCount(), 0) << "choosing a drive reads nothing without OmitStart";

  form->Drives().BtnStart()->click();
  EXPECT_EQ(RootName(), drive.MountPoint());
  ASSERT_EQ(form->State().CurrentNode(), &Root);
  EXPECT_EQ(form->Tree().TreeRowCount(), 3);  // the root, DIR, a.txt
  EXPECT_TRUE(form->Drives().lblMsg()->text().isEmpty());
  EXPECT_FALSE(form->Drives().Timer1()->isActive());
  EXPECT_TRUE(form->Drives().BtnStart()->isEnabled());
  EXPECT_TRUE(form->Drives().DriveComboBox1()->isEnabled());
  EXPECT_FALSE(form->Doc().Busy());
  // A null override cursor means that the read left no wait cursor behind.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // A second start reads again and replaces the first read.
  drive.File("c.txt", 30);
  form->Drives().BtnStart()->click();
  // The root, DIR, a.txt and c.txt; lines left over from the first read would make it more.
  EXPECT_EQ(form->Tree().TreeRowCount(), 4);
}

TEST_F(StartupTest, ChangingTheDriveEmptiesTheViewsAndBringsThePromptBack) {
  TmpfsDrive first, second;
  REQUIRE_TMPFS(first);
  REQUIRE_TMPFS(second);
  first.File("one.txt", 1);
  Create();
  ShowAndActivate();
  ChooseDrive(first);
  form->Drives().BtnStart()->click();
  // The root and one.txt, so the emptying checked below has something to remove.
  ASSERT_EQ(form->Tree().TreeRowCount(), 2);

  ChooseDrive(second);
  EXPECT_EQ(form->Tree().TreeRowCount(), 0);
  EXPECT_EQ(form->State().CurrentNode(), nullptr);
  EXPECT_EQ(Root.child(), nullptr) << "the model of the previous drive is freed";
  EXPECT_EQ(DriveInfo.Letter, second.MountPoint());
  EXPECT_EQ(form->Drives().lblMsg()->text(), QStringLiteral("スタートボタンを押してください"));
  EXPECT_TRUE(form->Drives().Timer1()->isActive());
}

TEST_F(StartupTest, OmitStartReadsAtFirstActivationAndOnEveryDriveChangeOnly) {
  TmpfsDrive first, second;
  REQUIRE_TMPFS(first);
  REQUIRE_TMPFS(second);
  first.File("one.txt", 1);
  second.File("two.txt", 2);
  second.File("three.txt", 3);
  Create();
  // SelectDrive raises no change, so the read expected below can come only from the activation.
  // The option is set after Create, which resets the options to their defaults.
  form->Drives().SelectDrive(first.MountPoint());
  Options.OmitStart = true;
  form->show();
  form->activateWindow();
  // The read runs inside the first activation; its progress dialog then
  // holds the activation, which no window manager hands back here.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !form->Drives().FirstActivation(); }, 60000));
  EXPECT_EQ(RootName(), first.MountPoint());
  EXPECT_EQ(form->Tree().TreeRowCount(), 2);

  // A later activation reads nothing: a file made now stays unseen.
  first.File("later.txt", 4);
  Reactivate(*form);
  // Still the root and one.txt; a second read would have made it three lines.
  EXPECT_EQ(form->Tree().TreeRowCount(), 2);

  ChooseDrive(second);
  EXPECT_EQ(RootName(), second.MountPoint());
  // The root, three.txt and two.txt.
  EXPECT_EQ(form->Tree().TreeRowCount(), 3);
  EXPECT_TRUE(form->Drives().lblMsg()->text().isEmpty())
      << "the read right after the change stops the prompt";
}

TEST_F(StartupTest, AFailedReadShowsItsMessageAndLeavesAnEmptyWindow) {
  auto drive = std::make_unique<TmpfsDrive>();
  REQUIRE_TMPFS(*drive);
  drive->File("a.txt", 1);
  Create();
  ShowAndActivate();
  ChooseDrive(*drive);
  // The drive goes away before the start button is pressed.
  drive->Unmount();

  QString shown;
  // Registered before the click, because the message dialog blocks inside it until the callback
  // presses OK.
  AnswerModal<TDlgMsg>([&shown](TDlgMsg* dialog) {
    shown = dialog->lblMsg->text();
    dialog->OKBtn->click();
  });
  form->Drives().BtnStart()->click();
  EXPECT_EQ(shown, QStringLiteral("ドライブアクセスできません"));
  EXPECT_EQ(form->Tree().TreeRowCount(), 0);
  EXPECT_EQ(form->State().CurrentNode(), nullptr);
  // Unlike after a change of drive, the prompt stays empty and its timer stopped, while the
  // controls are enabled again for another try.
  EXPECT_TRUE(form->Drives().lblMsg()->text().isEmpty());
  EXPECT_FALSE(form->Drives().Timer1()->isActive());
  EXPECT_TRUE(form->Drives().BtnStart()->isEnabled());
  EXPECT_TRUE(form->Drives().DriveComboBox1()->isEnabled());
  EXPECT_FALSE(form->Doc().Busy());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(StartupTest, ClosingTheWindowDuringAReadCancelsIt) {
  Create();
  ShowAndActivate();
  // The flag is global, so it is cleared first to make the check after close() depend on this
  // close alone.
  CancelRequested = false;
  form->close();
  EXPECT_FALSE(CancelRequested) << "no read, nothing to cancel";
  form->show();
  {
    // The scope marks the document busy without a real read; it ends with the block, so the window
    // is idle again afterwards.
    const Document::BusyScope reading(form->Doc());  // as while the reader pumps events
    form->close();
    EXPECT_TRUE(CancelRequested);
  }
  // Cleared again so that the request does not carry over into a later test.
  CancelRequested = false;
}

TEST_F(StartupTest, DriveSelectorListsMountPointsWithTheirType) {
  TmpfsDrive drive;
  REQUIRE_TMPFS(drive);
  Create();
  // The item's data holds the bare mount point as bytes, while its text adds the file system type.
  EXPECT_EQ(form->Drives().DriveComboBox1()->itemData(0).toByteArray(), QByteArray("/"))
      << "drives sorted, / first";
  const int index = form->Drives().DriveComboBox1()->IndexOfLetter(drive.MountPoint());
  ASSERT_GE(index, 0);
  EXPECT_EQ(form->Drives().DriveComboBox1()->itemText(index),
            QString::fromStdString(drive.MountPoint() + " [tmpfs]"));
  // Choosing a drive from code (the settings) raises no change.
  form->Drives().SelectDrive(drive.MountPoint());
  EXPECT_EQ(form->Drives().SelectedDrive(), drive.MountPoint());
  // DriveInfo follows the change of drive that ChooseDrive raises, so a selection from code leaves
  // it as it was.
  EXPECT_NE(DriveInfo.Letter, drive.MountPoint());
}

TEST_F(StartupTest, OpeningTheSelectorListsTheDrivesMountedSinceTheStart) {
  Create();
  ShowAndActivate();
  auto later = std::make_unique<TmpfsDrive>();
  REQUIRE_TMPFS(*later);
  // A negative index means not listed: the drive was mounted after the window had filled its list.
  EXPECT_LT(form->Drives().DriveComboBox1()->IndexOfLetter(later->MountPoint()), 0);
  // Opening the list is what refreshes it; it is closed again at once, since only the new entries
  // matter.
  form->Drives().DriveComboBox1()->showPopup();
  form->Drives().DriveComboBox1()->hidePopup();
  ASSERT_GE(form->Drives().DriveComboBox1()->IndexOfLetter(later->MountPoint()), 0);
  ChooseDrive(*later);

  // Unmounted while chosen: it stays the chosen drive, and nothing is raised.
  const std::string mountPoint = later->MountPoint();
  // Destroying the drive unmounts it and ends the string MountPoint() refers to, hence the copy
  // taken before.
  later.reset();
  form->Drives().DriveComboBox1()->showPopup();
  form->Drives().DriveComboBox1()->hidePopup();
  EXPECT_EQ(form->Drives().SelectedDrive(), mountPoint);
  EXPECT_EQ(DriveInfo.Letter, mountPoint);
}

}  // namespace
