// The desktop launcher's terminal, against stand-in terminals that write down
// where and how they were started.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "fileops/qt/desktop_launcher.h"
#include "launcher_reply.h"

namespace {

// Runs the real desktop launcher against a shell script that stands in for the terminal. The
// script writes its working directory and then each argument on a line of its own to a record
// file, and exits with the code the case chose. TERMINAL and PATH steer which program is found, so
// SetUp saves both and TearDown restores them. Each case checks the launcher's reply and the
// record.
class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bin_.isValid() && empty_.isValid() && place_.isValid());
    const QString script = bin_.filePath(QStringLiteral("x-terminal-emulator"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // PATH will hold a single temporary folder, so the script uses an absolute interpreter and
    // shell builtins only.
    file.write(
        "#!/bin/sh\nprintf '%s\\n' \"$(pwd -P)\" \"$@\" > \"$FAKE_TERMINAL_RECORD\"\nexit "
        "\"$FAKE_TERMINAL_EXIT\"\n");
    // Linux refuses to execute a file that is still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    script_ = script.toStdString();
    record_ = bin_.filePath(QStringLiteral("record")).toStdString();
    // A folder whose name is not UTF-8 and holds a blank.
    folder_ = QFile::encodeName(place_.path()).toStdString() + "/d\xff ir";
    ASSERT_EQ(mkdir(folder_.c_str(), 0700), 0);
    savedPath_ = qgetenv("PATH");
    savedTerminal_ = qgetenv("TERMINAL");
    // qgetenv gives an empty value for an unset variable too, so this flag tells the two apart
    // when restoring.
    hadTerminal_ = qEnvironmentVariableIsSet("TERMINAL");
    qputenv("FAKE_TERMINAL_RECORD", QByteArray::fromStdString(record_));
  }
  void TearDown() override {
    qputenv("PATH", savedPath_);
    if (hadTerminal_) {
      qputenv("TERMINAL", savedTerminal_);
    } else {
      qunsetenv("TERMINAL");
    }
    qunsetenv("FAKE_TERMINAL_RECORD");
    qunsetenv("FAKE_TERMINAL_EXIT");
  }
  // A missing file reads as an empty string, which is how a case says that the script never ran.
  std::string Record() const {
    std::ifstream in(record_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  QTemporaryDir bin_, empty_, place_;
  std::string script_, record_, folder_;
  QByteArray savedPath_, savedTerminal_;
  bool hadTerminal_ = false;
};

TEST_F(TerminalTest, StartsTheUsersTerminalInTheFolderAndSaysWhenNoneStarts) {
  const std::string bin = bin_.path().toStdString(), none = empty_.path().toStdString();
  // Reply and record are separate: exit code 3 leaves a record yet counts as not started. A bad
  // $TERMINAL fails even with x-terminal-emulator on the PATH.
  const struct {
    const char* what;
    std::string terminal;  // empty: unset
    std::string path;
    const char* exit;
    std::string folder;
    bool started;
    std::string record;
  } cases[] = {
      {"$TERMINAL with its arguments", script_ + " --hold -e", none, "0", folder_, true,
       folder_ + "\n--hold\n-e\n"},
      {"x-terminal-emulator without $TERMINAL", "", bin, "0", folder_, true, folder_ + "\n"},
      {"a terminal that fails", "", bin, "3", folder_, false, folder_ + "\n"},
      {"a $TERMINAL that is no program", "/no/such/terminal", bin, "0", folder_, false, ""},
      {"no terminal at all", "", none, "0", folder_, false, ""},
      {"a folder that is gone", "", bin, "0", folder_ + "/gone", false, ""},
  };
  for (const auto& c : cases) {
    // Otherwise a case that starts nothing would read the previous record.
    std::remove(record_.c_str());
    if (c.terminal.empty()) {
      qunsetenv("TERMINAL");
    } else {
      qputenv("TERMINAL", QByteArray::fromStdString(c.terminal));
    }
    qputenv("PATH", QByteArray::fromStdString(c.path));
    qputenv("FAKE_TERMINAL_EXIT", c.exit);
    DesktopLauncher launcher;
    // An empty optional differs from one holding false, so a missing reply does not pass as a
    // failure.
    EXPECT_EQ(ReplyOf(launcher, "terminal", c.folder, "", c.folder), std::optional<bool>(c.started))
        << c.what;
    EXPECT_EQ(Record(), c.record) << c.what;
  }
}

}  // namespace
