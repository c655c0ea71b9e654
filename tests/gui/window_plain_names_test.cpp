// A mount point holding a newline and markup is listed in the drive selector
// as those characters, on one line.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <QDir>
#include <QTemporaryDir>

#include "main_window_parts.h"
#include "window_fixture.h"

namespace {

using PlainNamesTest = MainWindowTest;

TEST_F(PlainNamesTest, TheDriveSelectorShowsAMountPointOnOneLine) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The canonical path has its symbolic links resolved, as the system's mount table lists it; the
  // lookup below needs an exact match.
  const std::string mountPoint = QDir(dir.path()).canonicalPath().toStdString() + "/two\nlines <b>x";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(mountPoint)));
  if (::mount("moltaru-test", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here (needs root and mount rights)";
  Create();
  form->Drives().FillDriveList();
  // The lookup uses the raw path with its real newline; only the item's text is changed for
  // display.
  const int index = form->Drives().DriveComboBox1()->IndexOfLetter(mountPoint);
  ::umount2(mountPoint.c_str(), MNT_DETACH);
  // The unmount comes before this assertion, so a failure doesn't leave the tmpfs mounted.
  ASSERT_GE(index, 0) << "the mount point is not listed";
  const std::string text = form->Drives().DriveComboBox1()->itemText(index).toStdString();
  EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  // U+240A is the visible symbol for a newline, and the markup stays as typed.
  EXPECT_NE(text.find("two\u240alines <b>x"), std::string::npos) << text;
}

}  // namespace
