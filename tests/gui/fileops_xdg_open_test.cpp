// The desktop launcher's xdg-open side, against a stand-in xdg-open put first
// on PATH that writes down how it was started.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "fileops/qt/desktop_launcher.h"

namespace {

class XdgOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bin_.isValid());
    const QString script = bin_.filePath(QStringLiteral("xdg-open"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$#\" \"$@\" > \"$FAKE_XDG_RECORD\"\nexit \"$FAKE_XDG_EXIT\"\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    savedPath_ = qgetenv("PATH");
    qputenv("PATH", bin_.path().toLocal8Bit() + ":" + savedPath_);
    record_ = bin_.filePath(QStringLiteral("record")).toStdString();
    qputenv("FAKE_XDG_RECORD", QByteArray::fromStdString(record_));
    qputenv("FAKE_XDG_EXIT", "0");
  }
  void TearDown() override {
    qputenv("PATH", savedPath_);
    qunsetenv("FAKE_XDG_RECORD");
    qunsetenv("FAKE_XDG_EXIT");
  }

  // The working directory, the argument count and the arguments, one a line.
  std::string Recorded() const {
    std::ifstream in(record_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  QTemporaryDir bin_;
  QByteArray savedPath_;
  std::string record_;
};

TEST_F(XdgOpenTest, OpenStartsItInTheWorkingDirectoryWithOneEncodedUrl) {
  const std::string dir = bin_.path().toStdString();
  DesktopLauncher launcher;
  EXPECT_TRUE(launcher.Execute("open", dir + "/a b;$(x).txt", "", dir));
  EXPECT_EQ(Recorded(), dir + "\n1\nfile://" + dir + "/a%20b%3B%24%28x%29.txt\n");
}

TEST_F(XdgOpenTest, ReportedFailureIsAFailure) {
  qputenv("FAKE_XDG_EXIT", "4");
  DesktopLauncher launcher;
  EXPECT_FALSE(launcher.Execute("open", "/tmp/a.txt", "", "/tmp"));
}

TEST_F(XdgOpenTest, ExploreFallsBackToXdgOpenWithoutAFileManager) {
  DesktopLauncher launcher(QStringLiteral("no-such-connection"));
  EXPECT_TRUE(launcher.Execute("explore", "/tmp", "", "/"));
  EXPECT_EQ(Recorded(), "/\n1\nfile:///tmp\n");
}

TEST_F(XdgOpenTest, UnknownVerbStartsNothing) {
  DesktopLauncher launcher;
  EXPECT_FALSE(launcher.Execute("print", "/tmp/a.txt", "", "/tmp"));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(record_)));
}

}  // namespace
