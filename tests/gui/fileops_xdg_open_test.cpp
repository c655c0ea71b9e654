// The desktop launcher's xdg-open side, against a stand-in xdg-open put first
// on PATH that writes down how it was started.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "fileops/qt/desktop_launcher.h"
#include "launcher_reply.h"

namespace {

// Runs the desktop launcher against shell scripts that take the place of xdg-open and xdg-mime.
// SetUp writes both into a temporary folder, puts that folder first on PATH and sets the FAKE_XDG_
// variables that steer them. A test changes a variable where it needs to, calls the launcher, then
// checks its reply and often the record file the script left. The variables belong to the whole
// process and are inherited by the scripts, so TearDown puts PATH back and unsets the ones SetUp
// made.
class XdgOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bin_.isValid());
    const QString script = bin_.filePath(QStringLiteral("xdg-open"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The record is written after the gate opens and before the exit, so a test that already has a
    // reply drawn from the exit status can read the record whole.
    file.write(
        "#!/bin/sh\n"
        "if [ -n \"$FAKE_XDG_GATE\" ]; then\n"
        "  while [ ! -e \"$FAKE_XDG_GATE\" ]; do sleep 0.01; done\n"
        "fi\n"
        "printf '%s\\n' \"$PWD\" \"$#\" \"$@\" > \"$FAKE_XDG_RECORD\"\nexit \"$FAKE_XDG_EXIT\"\n");
    file.close();
    // A newly created file is not executable. Without ExeOwner the PATH search would pass over
    // this script and could reach a real xdg-open further along.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile mime(bin_.filePath(QStringLiteral("xdg-mime")));
    ASSERT_TRUE(mime.open(QIODevice::WriteOnly));
    mime.write("#!/bin/sh\nprintf '%s\\n' \"$FAKE_XDG_DEFAULT\"\n");
    mime.close();
    mime.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("FAKE_XDG_DEFAULT", "org.gnome.Nautilus.desktop");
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
    qunsetenv("FAKE_XDG_DEFAULT");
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
  EXPECT_EQ(ReplyOf(launcher, "open", dir + "/a b;$(x).txt", "", dir), true);
  // The space, ";", "$", "(" and ")" become %20, %3B, %24, %28 and %29, and the count of 1 shows
  // that the name was not split on its way.
  EXPECT_EQ(Recorded(), dir + "\n1\nfile://" + dir + "/a%20b%3B%24%28x%29.txt\n");
}

TEST_F(XdgOpenTest, ReportedFailureIsAFailure) {
  qputenv("FAKE_XDG_EXIT", "4");
  DesktopLauncher launcher;
  EXPECT_EQ(ReplyOf(launcher, "open", "/tmp/a.txt", "", "/tmp"), false);
}

TEST_F(XdgOpenTest, ExploreFallsBackToXdgOpenWithoutAFileManager) {
  DesktopLauncher launcher(QStringLiteral("no-such-connection"));
  EXPECT_EQ(ReplyOf(launcher, "explore", "/tmp", "", "/"), true);
  EXPECT_EQ(Recorded(), "/\n1\nfile:///tmp\n");
}

TEST_F(XdgOpenTest, AFolderGoesToXdgOpenWhenNoFileManagerAnswers) {
  DesktopLauncher launcher(QStringLiteral("no-such-connection"));
  EXPECT_EQ(ReplyOf(launcher, "open", "/tmp", "", "/"), true);
  EXPECT_EQ(Recorded(), "/\n1\nfile:///tmp\n");
}

// Where this program's own entry is the desktop's default for folders,
// xdg-open would start a second one: the folder is not opened at all.
TEST_F(XdgOpenTest, AFolderIsNeverHandedToThisProgramsOwnEntry) {
  qputenv("FAKE_XDG_DEFAULT", "io.moltaru.Moltaru.desktop");
  for (const char* verb : {"open", "explore"}) {
    SCOPED_TRACE(verb);
    DesktopLauncher launcher(QStringLiteral("no-such-connection"));
    EXPECT_EQ(ReplyOf(launcher, verb, "/tmp", "", "/"), false);
    // The script creates the record whenever it runs to its end, so a missing file shows it was
    // not run. This has to be checked before the open of a.txt below, which does create it.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(record_)));
  }
  // A file still goes to xdg-open, whatever handles folders.
  DesktopLauncher launcher(QStringLiteral("no-such-connection"));
  EXPECT_EQ(ReplyOf(launcher, "open", "/tmp/a.txt", "", "/"), true);
  EXPECT_EQ(Recorded(), "/\n1\nfile:///tmp/a.txt\n");
}

// The stand-in waits until the test lets it end: the launcher returns first.
TEST_F(XdgOpenTest, OpenReturnsWhileXdgOpenStillRuns) {
  const std::string gate = bin_.filePath(QStringLiteral("gate")).toStdString();
  qputenv("FAKE_XDG_GATE", QByteArray::fromStdString(gate));
  DesktopLauncher launcher;
  auto reply = std::make_shared<std::optional<bool>>();
  launcher.Execute("open", "/tmp/a.txt", "", "/tmp", [reply](bool started) { *reply = started; });
  // The script is still looping on the missing gate file and cannot have exited, so a value here
  // would mean a reply given without its exit status.
  EXPECT_FALSE(reply->has_value());
  std::ofstream(gate).close();
  EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->has_value(); }, 30000));
  // TearDown does not clear this variable. Left set, it would make the script in a later test wait
  // for a gate file in a folder that is gone.
  qunsetenv("FAKE_XDG_GATE");
}

TEST_F(XdgOpenTest, UnknownVerbStartsNothing) {
  DesktopLauncher launcher;
  EXPECT_EQ(ReplyOf(launcher, "print", "/tmp/a.txt", "", "/tmp"), false);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(record_)));
}

}  // namespace
