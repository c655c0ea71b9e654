// Small drives for the main window's tests: a tmpfs mounted on a temporary
// folder is a drive of its own, listed in the drive selector and read by the
// real reader.
#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <memory>
#include <string>

#include "main_window_parts.h"
#include "model/node.h"
#include "settings/options.h"

// A file of `size` bytes at the absolute `path`, its folders made as needed.
inline void WriteFileOfSize(const std::string& path, size_t size) {
  QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
  std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

class TmpfsDrive {
 public:
  TmpfsDrive() {
    if (!dir_.isValid()) return;
    path_ = QDir(dir_.path()).canonicalPath().toStdString();
    mounted_ = ::mount("moltaru-test", path_.c_str(), "tmpfs", 0, "size=4m") == 0;
  }
  ~TmpfsDrive() { Unmount(); }
  TmpfsDrive(const TmpfsDrive&) = delete;
  TmpfsDrive& operator=(const TmpfsDrive&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& MountPoint() const { return path_; }
  void Unmount() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    mounted_ = false;
  }
  // A file of `size` bytes at the relative `path`.
  void File(const std::string& path, size_t size) const { WriteFileOfSize(path_ + "/" + path, size); }
  void Folder(const std::string& path) const { QDir().mkpath(QString::fromStdString(path_ + "/" + path)); }

 private:
  QTemporaryDir dir_;
  std::string path_;
  bool mounted_ = false;
};

#define REQUIRE_TMPFS(drive) \
  if (!(drive).Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root and mount rights)"

// A main window with known options. The settings file of every test is its
// own (settings_isolation.cpp), so nothing carries over between tests.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaultOptions(); }
  void TearDown() override {
    form.reset();
    ClearModel();
    SetDefaultOptions();
  }

  // Creates the window; options set after this act from its first activation.
  void Create() {
    form = std::make_unique<TForm1>();
    SetDefaultOptions();
    Options.Sort = SortOrder::Name;
  }
  void ShowAndActivate() {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 60000));
  }
  // Chooses a drive in the selector as the user does (the change is raised).
  void ChooseDrive(const TmpfsDrive& drive) {
    const int index = form->Drives().DriveComboBox1()->IndexOfLetter(drive.MountPoint());
    ASSERT_GE(index, 0) << drive.MountPoint() << " is not listed";
    form->Drives().DriveComboBox1()->setCurrentIndex(index);
  }
  std::string RootName() const { return std::string(Root.name()); }

  std::unique_ptr<TForm1> form;
};
