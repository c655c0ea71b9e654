// The settings file against what may stand in its place: FIFOs, devices,
// huge, unreadable and read-only files, links, full disks and saves that are
// killed half-way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "child_process.h"
#include "platform/file_replace.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "settings_fixture.h"
#include "syscall_refusal.h"

namespace {

namespace fs = std::filesystem;

// Collects bare file names into a set, so comparisons do not depend on the order in which the
// directory lists them. A temporary file left behind shows up as an extra name.
std::set<std::string> NamesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Whether `text` holds every key a save writes, the last one included.
bool IsCompleteSave(const std::string& text) {
  for (const char* key :
       {"[GENERAL]", "\nForm1Top=", "\nMAXIMIZED=", "[OPTION]", "\nClusterSize=", "[SAVETEXT]"})
    if (text.find(key) == std::string::npos) return false;
  // The closing newline counts: a save cut off inside its last line, or just before the newline,
  // is not complete.
  return text.ends_with("CSV=1\n") || text.ends_with("CSV=0\n");
}

// Uses lstat, so a symbolic link is described itself and not its target. If the call fails the
// struct stays zeroed, and a missing file has mode 0 and matches no file type.
struct stat StatOf(const fs::path& p) {
  struct stat st {};
  lstat(p.c_str(), &st);
  return st;
}

using SettingsSafetyTest = SettingsFolderTest;

// For each odd thing at the settings path, a read has to give the defaults, a save has to return
// false, and the thing itself and its folder have to stay as they were.
TEST_F(SettingsSafetyTest, AnythingButARegularFileGivesTheDefaultsAndIsNeverWrittenOver) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    std::function<bool(const std::string&)> unchanged;
  };
  // Opening a FIFO for reading blocks until a writer comes, and /dev/zero never ends, so a reader
  // that does not check the type first would hang. The 17 MB file begins with a valid Sort=3: a
  // reader that took just the start of it would not end up with the defaults.
  const std::vector<Case> cases = {
      {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); },
       [](const std::string& p) { return S_ISFIFO(StatOf(p).st_mode); }},
      {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
       [](const std::string& p) { return fs::is_symlink(p) && fs::read_symlink(p) == "/dev/zero"; }},
      {"a file of 17 MB",
       [](const std::string& p) {
         std::ofstream(p) << "[OPTION]\nSort=3\n";
         fs::resize_file(p, 17 * 1024 * 1024);
       },
       [](const std::string& p) { return fs::file_size(p) == 17u * 1024 * 1024; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path_);
    c.make(path_);
    // In a child, a read that blocks shows up as outcome.hung instead of stopping the whole test
    // run, and the change to Options stays out of the parent.
    const ChildOutcome outcome = RunInChild([this] {
      // A value that differs from the default, so that the comparison with DefaultOptions() proves
      // the read has reset it.
      Options.Sort = SortOrder{9};
      const TGeneralSettings general = ReadSettingsFile(path_);
      if (!(Options == DefaultOptions()) || general.Top != 5) return 1;
      return WriteSettingsFile(path_, general) ? 2 : 0;
    });
    EXPECT_FALSE(outcome.hung) << "the read or the save blocked";
    EXPECT_EQ(outcome.code, 0) << "1: no defaults, 2: the save wrote over it";
    EXPECT_TRUE(c.unchanged(path_));
    EXPECT_EQ(NamesIn(dir_), std::set<std::string>{"Moltaru.ini"});
  }
}

// Mode 0200 lets the owner write but not read. A save that took the failed read for an empty file
// would wipe out the settings, so it has to refuse.
TEST_F(SettingsSafetyTest, AFileThatCannotBeReadIsNotWrittenOver) {
  const std::string lines = "[GENERAL]\nForm1Top=99\n[OPTION]\nSort=3\n";
  std::ofstream(path_) << lines;
  chmod(path_.c_str(), 0200);
  chown(path_.c_str(), 65534, 65534);
  // The folder belongs to the same user, who could therefore make a new file and rename it over
  // the old one. The refusal has to come from the unreadable file, not from a lack of rights in
  // the folder.
  chown(dir_.c_str(), 65534, 65534);
  const ChildOutcome outcome = RunInChild([this] {
    // Root reads past permission bits, so the mode means something only after the privileges are
    // dropped.
    if (!BecomeNobody()) return kChildCannotSetUp;
    const TGeneralSettings general = ReadSettingsFile(path_);
    if (general.Top != 5) return 1;
    return WriteSettingsFile(path_, general) ? 2 : 0;
  });
  if (outcome.code == kChildCannotSetUp) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(outcome.code, 0) << "1: not the defaults, 2: the save wrote over the file";
  EXPECT_EQ(ReadWholeFile(path_), lines);
}

// Permission bits do not stop root from writing, and a rename needs no write access to the file it
// replaces. The save therefore has to look at the mode itself.
TEST_F(SettingsSafetyTest, AReadOnlyFileIsNotReplacedEvenByRoot) {
  const std::string lines = "[GENERAL]\nForm1Top=99\n";
  std::ofstream(path_) << lines;
  chmod(path_.c_str(), 0444);
  const ino_t inode = StatOf(path_).st_ino;
  Options.Sort = SortOrder::Time;
  EXPECT_FALSE(WriteSettingsFile(path_, TGeneralSettings{}));
  EXPECT_EQ(ReadWholeFile(path_), lines);
  // A changed inode number would show that a new file had been renamed into place, even if its
  // text and mode were copied faithfully.
  EXPECT_EQ(StatOf(path_).st_ino, inode);
  EXPECT_EQ(StatOf(path_).st_mode & 07777, 0444u);
  EXPECT_EQ(NamesIn(dir_), std::set<std::string>{"Moltaru.ini"});
}

// A line break inside a value would split it: "/mnt/a\nb" would be stored as DRIVE=/mnt/a and a
// stray line b. Such a drive is not stored at all, the other values are, and a DRIVE line that the
// file already has keeps its old value.
TEST_F(SettingsSafetyTest, ADriveTheFileCannotCarryIsLeftOutAndTheRestStored) {
  for (const bool fileHadADrive : {false, true}) {
    SCOPED_TRACE(fileHadADrive ? "the file names a drive" : "no file yet");
    fs::remove(path_);
    if (fileHadADrive) std::ofstream(path_) << "[GENERAL]\nDRIVE=/old\n";
    SetDefaultOptions();
    Options.Sort = SortOrder::Time;
    TGeneralSettings general;
    general.Top = 42;
    general.Drive = "/mnt/a\nb";
    ASSERT_TRUE(WriteSettingsFile(path_, general));
    const std::string text = ReadWholeFile(path_);
    EXPECT_TRUE(IsCompleteSave(text)) << text;
    EXPECT_NE(text.find("Form1Top=42\n"), std::string::npos);
    EXPECT_NE(text.find("Sort=3\n"), std::string::npos);
    EXPECT_EQ(text.find("a\nb"), std::string::npos);
    // The old line has to be there exactly when the file began with one: the new drive neither
    // replaces nor deletes it.
    EXPECT_EQ(text.find("DRIVE=/old\n") != std::string::npos, fileHadADrive);
  }
}

// A leftover Moltaru.ini.new must not make the next save fail, nor push it to another name,
// because leftovers would then pile up crash by crash.
TEST_F(SettingsSafetyTest, ASaveTakesTheNameACrashLeftAndLeavesNoOther) {
  std::ofstream(path_) << "[GENERAL]\nForm1Top=99\n";
  std::ofstream(path_ + ".new") << "half a save";
  ASSERT_TRUE(WriteSettingsFile(path_, TGeneralSettings{}));
  EXPECT_TRUE(IsCompleteSave(ReadWholeFile(path_)));
  EXPECT_EQ(NamesIn(dir_), std::set<std::string>{"Moltaru.ini"});
}

TEST_F(SettingsSafetyTest, ASaveKilledAtAnyMomentLeavesAWholeFileAndAtMostOneOtherName) {
  // The first save runs before the loop, since a child killed before it has written anything would
  // otherwise leave no file to check.
  ASSERT_TRUE(WriteSettingsFile(path_, TGeneralSettings{}));
  // The fixed seed keeps the sequence of delays the same from run to run, though where in a save
  // the kill lands still depends on scheduling.
  std::mt19937 random(12345);
  for (int kill = 0; kill < 100; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child saves without end and leaves only by SIGKILL, so it never returns into the test
    // framework. Top changes with each round, so successive saves differ.
    if (child == 0) {
      TGeneralSettings general;
      for (int round = 0;; ++round) {
        general.Top = round;
        WriteSettingsFile(path_, general);
      }
    }
    usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
    ::kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(IsCompleteSave(ReadWholeFile(path_))) << "after kill " << kill;
    // Only Moltaru.ini.new is forgiven as a leftover; whatever else lies in the folder fails the
    // comparison.
    std::set<std::string> names = NamesIn(dir_);
    names.erase("Moltaru.ini.new");
    ASSERT_EQ(names, std::set<std::string>{"Moltaru.ini"}) << "after kill " << kill;
  }
  // The next save cleans up.
  ASSERT_TRUE(WriteSettingsFile(path_, TGeneralSettings{}));
  EXPECT_EQ(NamesIn(dir_), std::set<std::string>{"Moltaru.ini"});
}

// File and folder are handed to user 65534, who then saves without root's rights. The owner, the
// comment line at the top and the clean folder are checked afterwards, because a replacement file
// has to take over what the old one had.
TEST_F(SettingsSafetyTest, AnUnprivilegedUserSavesThroughTheUnnamedFileToo) {
  std::ofstream(path_) << "; mine\n";
  chown(path_.c_str(), 65534, 65534);
  chown(dir_.c_str(), 65534, 65534);
  const ChildOutcome outcome = RunInChild([this] {
    if (!BecomeNobody()) return kChildCannotSetUp;
    return WriteSettingsFile(path_, TGeneralSettings{}) ? 0 : 1;
  });
  if (outcome.code == kChildCannotSetUp) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(outcome.code, 0);
  const std::string text = ReadWholeFile(path_);
  EXPECT_TRUE(text.starts_with("; mine\n"));
  EXPECT_TRUE(IsCompleteSave(text));
  EXPECT_EQ(StatOf(path_).st_uid, 65534u);
  EXPECT_EQ(NamesIn(dir_), std::set<std::string>{"Moltaru.ini"});
}

TEST_F(SettingsSafetyTest, WithoutUnnamedFilesANamedTemporaryFileIsUsed) {
  std::ofstream(path_) << "; mine\n";
  // A mode that a newly made file would hardly get by itself, so finding 0640 afterwards shows
  // that the save copied it.
  chmod(path_.c_str(), 0640);
  const ChildOutcome outcome = RunInChild([this] {
    // As on NFS, vfat and many FUSE file systems.
    const uint32_t tmpfileBit = O_TMPFILE & ~O_DIRECTORY;
    // O_TMPFILE includes the O_DIRECTORY bit. It is masked out above so that ordinary opens of a
    // directory are not refused along with the unnamed files. Argument 2 of openat, counted from
    // 0, holds the flags.
    if (!RefuseSyscallWithBits(SYS_openat, 2, tmpfileBit, EOPNOTSUPP)) return kChildCannotSetUp;
    // Tries the refusal out before relying on it. If the open succeeds or fails with another
    // error, the save would not take the path under test, and the test is skipped.
    if (open(dir_.c_str(), O_TMPFILE | O_WRONLY, 0600) >= 0 || errno != EOPNOTSUPP) return kChildCannotSetUp;
    return WriteSettingsFile(path_, TGeneralSettings{}) ? 0 : 1;
  });
  if (outcome.code == kChildCannotSetUp) GTEST_SKIP() << "cannot refuse O_TMPFILE here";
  EXPECT_EQ(outcome.code, 0);
  const std::string text = ReadWholeFile(path_);
  EXPECT_TRUE(text.starts_with("; mine\n"));
  EXPECT_TRUE(IsCompleteSave(text));
  EXPECT_EQ(StatOf(path_).st_mode & 07777, 0640u);
  EXPECT_EQ(NamesIn(dir_), std::set<std::string>{"Moltaru.ini"});
}

// A save through a link must change the target and leave the link alone. Renaming a new file over
// the link would turn it into a regular file and leave the target with old settings. A dangling
// link gets its target created.
TEST_F(SettingsSafetyTest, ASymbolicLinkIsSavedIntoItsTargetWithItsPermissionBits) {
  struct Case {
    const char* what;
    bool targetExists;
  };
  for (const Case& c : {Case{"a link to a file elsewhere", true}, Case{"a dangling link", false}}) {
    SCOPED_TRACE(c.what);
    const fs::path home = dir_ / "home", other = dir_ / "other";
    // Both folders are built anew for each case, so the dangling link does not find the target
    // made by the case before.
    fs::remove_all(home);
    fs::remove_all(other);
    fs::create_directories(home);
    fs::create_directories(other);
    const fs::path link = home / "Moltaru.ini", target = other / "real.ini";
    if (c.targetExists) {
      std::ofstream(target) << "; mine\n";
      chmod(target.c_str(), 0604);
    }
    // The target is relative to the folder of the link, not to the working directory, so the save
    // has to resolve it from home.
    fs::create_symlink("../other/real.ini", link);
    ASSERT_TRUE(WriteSettingsFile(link.string(), TGeneralSettings{}));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "../other/real.ini");
    const std::string text = ReadWholeFile(target);
    EXPECT_TRUE(IsCompleteSave(text));
    EXPECT_EQ(text.starts_with("; mine\n"), c.targetExists);
    if (c.targetExists) {
      EXPECT_EQ(StatOf(target).st_mode & 07777, 0604u);
    }
    EXPECT_EQ(NamesIn(home), std::set<std::string>{"Moltaru.ini"});
    // No temporary file may stay beside the target either, where a replacement by rename would
    // have to make it.
    EXPECT_EQ(NamesIn(other), std::set<std::string>{"real.ini"});
  }
}

// A folder that nobody may write to, on a full disk: only the rewrite in
// place is left, and it must not cut the file.
TEST_F(SettingsSafetyTest, InPlaceOnAFullDiskTheFileIsWholeOldOrWholeNew) {
  struct Case {
    const char* what;
    std::string old;
    bool stored;
  };
  const std::string page(4000, ';');
  // The first file has 19 + 3000 + 1 bytes for the long value and 940 for the comment lines, 3960
  // in all. Shrinking the value to one digit frees 2999 bytes for the missing keys, so one page of
  // 4096 is enough. The second has ten lines of 42 bytes, 85 of 43 and one newline, 4076 in all:
  // the keys do not fit into the 20 bytes left.
  const std::vector<Case> cases = {
      // Every key there already with longer values: the new text is shorter.
      {"the new text fits",
       "[GENERAL]\nForm1Top=" + std::string(3000, '7') + "\n" +
           [] {
             std::string keys;
             for (int i = 0; i < 95; ++i) keys += "; line " + std::to_string(i) + "\n";
             return keys;
           }(),
       true},
      // 95 lines that fill a page: the keys need a page that the disk has not.
      {"the new text needs more space",
       [&] {
         std::string lines;
         for (int i = 0; i < 95; ++i)
           lines += "; line " + std::to_string(i) + " " + std::string(32, '-') + "\n";
         return lines.substr(0, 4096 - 8) + "\n";
       }(),
       false},
  };
  const fs::path disk = dir_ / "disk";
  // The mount belongs to root with mode 0755, so the unprivileged child can reach the file but
  // make nothing beside it.
  if (!MountTmpfs(disk, "size=64k,mode=0755")) GTEST_SKIP() << "cannot mount a tmpfs here (not root?)";
  chmod(dir_.c_str(), 0755);
  const std::string path = (disk / "Moltaru.ini").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The filler of the case before goes first; without that the disk would still be full and the
    // next file could not be written.
    fs::remove(disk / "filler");
    fs::remove(path);
    std::ofstream(path) << c.old;
    chown(path.c_str(), 65534, 65534);
    {
      std::ofstream filler(disk / "filler");
      const std::string block(4096, 'x');
      // Flushing after each block brings the error out at once, where a buffered write could seem
      // to succeed on a full disk. The settings file is written before this loop and keeps the
      // page it has.
      while (filler.write(block.data(), block.size()) && filler.flush()) {
      }
    }
    const ChildOutcome outcome = RunInChild([&] {
      if (!BecomeNobody()) return kChildCannotSetUp;
      TGeneralSettings general;
      general.Top = 1;
      return WriteSettingsFile(path, general) ? 0 : 1;
    });
    if (outcome.code == kChildCannotSetUp) GTEST_SKIP() << "cannot drop privileges here";
    const std::string text = ReadWholeFile(path);
    if (c.stored) {
      EXPECT_EQ(outcome.code, 0);
      EXPECT_NE(text.find("Form1Top=1\n"), std::string::npos);
      EXPECT_EQ(text.find("777"), std::string::npos);
      EXPECT_NE(text.find("; line 94\n"), std::string::npos);
      // Shorter new text is padded with newlines up to the old length instead of being cut. The
      // offset 4 in the next check is the digit of "CSV=1", which has to be the last character
      // that is not a newline.
      EXPECT_GE(text.size(), c.old.size()) << "the file was cut";
      EXPECT_EQ(text.find_last_not_of('\n'), text.find("CSV=1\n") + 4) << "padding other than blank lines";
    } else {
      EXPECT_EQ(outcome.code, 1);
      // The save has to find out that space is missing before it changes a byte; a failure
      // half-way would leave a mix of both texts.
      EXPECT_EQ(text, c.old);
    }
    EXPECT_EQ(NamesIn(disk), (std::set<std::string>{"Moltaru.ini", "filler"}));
  }
}

// About 88 KB of lines that a rewrite in place must never tear, after a first
// value whose length moves every line behind it.
std::string KeepText(size_t valueLength, char valueChar) {
  std::string text = "[GENERAL]\nvalue=" + std::string(valueLength, valueChar) + "\n";
  for (int i = 0; i < 2000; ++i) text += "keep" + std::to_string(i) + "=this line must survive every save\n";
  return text;
}

// The lines of `text` that no save wrote whole: neither a line of a KeepText
// (a trailing space allowed), nor blank, nor a comment.
std::vector<std::string> TornLines(const std::string& text) {
  std::vector<std::string> torn;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Lines that begin with a semicolon pass whatever they hold, so a keep line lost behind one is
    // not seen here. HoldsEveryKeepLine finds that.
    if (line.empty() || line.front() == ';' || line == "[GENERAL]") continue;
    // Checks that the value is one character repeated, not how long it is: value=aaabbb is torn,
    // value=aaa passes. For an empty value line[6] is the terminating null, and the search from
    // position 6 finds nothing.
    if (line.starts_with("value=") && line.find_first_not_of(line[6], 6) == std::string::npos) continue;
    // What stands between "keep" and the equals sign must be digits, and what follows must be the
    // full text. Two halves joined as "keep12keep13=..." are reported.
    const size_t equals = line.find('=');
    if (line.starts_with("keep") && equals != std::string::npos &&
        line.substr(equals) == "=this line must survive every save" &&
        line.find_first_not_of("0123456789", 4) == equals)
      continue;
    torn.push_back(line);
  }
  return torn;
}

// The counterpart of TornLines, which cannot tell that a line is missing. The newline and the
// equals sign pin down the number, so keep1 is not found in keep11.
bool HoldsEveryKeepLine(const std::string& text) {
  for (int i = 0; i < 2000; ++i)
    if (text.find("\nkeep" + std::to_string(i) + "=this line must survive every save") == std::string::npos)
      return false;
  return true;
}

// A save where nothing new can be made in the folder: only the rewrite in
// place is left.
bool RefuseNewFiles() {
  // EACCES is what a folder without write access answers. Opening the existing file for writing
  // needs none of these flags and still works. It is called in child processes, since the test
  // itself has to go on making files.
  return RefuseSyscallWithBits(SYS_openat, 2, (O_TMPFILE & ~O_DIRECTORY) | O_CREAT, EACCES);
}

// Puts the settings file on a tmpfs of its own, large enough that a full disk plays no part, and
// rewrites it where no new file can be made.
class InPlaceTest : public SettingsFolderTest {
 protected:
  void SetUp() override {
    SettingsFolderTest::SetUp();
    if (!MountTmpfs(dir_ / "disk", "size=16m,mode=0755"))
      GTEST_SKIP() << "cannot mount a tmpfs here (not root?)";
    // Set after the mount, so that the file lies on the tmpfs and not in the folder underneath it.
    path_ = (dir_ / "disk/Moltaru.ini").string();
  }
  // The file after a rewrite in place of `bytes`, in a child.
  std::string SaveInPlace(const std::string& bytes) {
    const ChildOutcome outcome = RunInChild([&] {
      if (!RefuseNewFiles()) return kChildCannotSetUp;
      return ReplaceFileContents(path_, bytes) ? 0 : 1;
    });
    EXPECT_EQ(outcome.code, 0);
    return ReadWholeFile(path_);
  }
};

// Builds the states that a stopped write could leave out of the text before and after a real
// rewrite, instead of trying to hit the moments. Such a mix may lack a line when lines move, but
// no line in it may be torn.
TEST_F(InPlaceTest, AWriteStoppedAtAnyPageBoundaryLeavesNoTornLine) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // The text ahead of the value is 16 bytes long. With a page of 4096 the last case puts the end
  // of the value line at 16 + 4066 + 1 = 4083 first and at 4143 afterwards, so it goes from just
  // before the page boundary to just past it.
  const struct {
    std::string what, first, second;
    bool sameLayout;  // every line stays where it was: none may be missing
  } cases[] = {
      {"lines move back", KeepText(0, 'a'), KeepText(37, 'b'), false},
      {"lines move forward", KeepText(3000, 'a'), KeepText(1, 'b'), false},
      {"lines stay", KeepText(37, 'a'), KeepText(37, 'b'), true},
      {"a page of its own", KeepText(page - 30, 'a'), KeepText(page + 30, 'b'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A plain save first: its lines cross page boundaries anywhere.
    std::ofstream(path_, std::ios::trunc) << c.first;
    std::string old = c.first;
    // The first round saves the text the file already has, which turns the plain layout into that
    // of a rewrite in place. The second starts from this layout and brings in the new value.
    for (const bool second : {false, true}) {
      const std::string& bytes = second ? c.second : c.first;
      const std::string written = SaveInPlace(bytes);
      ASSERT_TRUE(TornLines(written).empty());
      ASSERT_TRUE(HoldsEveryKeepLine(written));
      // Everything before the first keep line has to appear in one piece, so padding must not be
      // put inside a long value.
      ASSERT_NE(written.find(bytes.substr(0, bytes.find("\nkeep"))), std::string::npos);
      // The write stops between two pages: new text before, old after.
      for (size_t b = page; b < written.size(); b += page) {
        // The old file may be the shorter one; past its end there is no old text to add.
        const std::string stopped = written.substr(0, b) + (b < old.size() ? old.substr(b) : "");
        const std::vector<std::string> torn = TornLines(stopped);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // vector.
        ASSERT_TRUE(torn.empty()) << "stopped at " << b << ": " << torn.front();
        // Once a rewrite in place laid the file out, the same lines stay
        // where they are.
        if (c.sameLayout && second) {
          ASSERT_TRUE(HoldsEveryKeepLine(stopped)) << b;
        }
      }
      // The next round overwrites this layout, so its mixes must be built from it and not from the
      // plain text.
      old = written;
    }
  }
}

TEST_F(InPlaceTest, ARewriteKilledAtAnyMomentLeavesEveryLineWhole) {
  std::ofstream(path_) << KeepText(37, 'a');
  // Lays the file out once before the kills start. The values that follow are also 37 characters
  // long, so the lines stay in place and none may be missing afterwards, not even for a moment.
  SaveInPlace(KeepText(37, 'a'));
  std::mt19937 random(2027);
  for (int kill = 0; kill < 200; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (!RefuseNewFiles()) _exit(kChildCannotSetUp);
      for (int round = 0;; ++round) ReplaceFileContents(path_, KeepText(37, round % 2 ? 'b' : 'c'));
    }
    usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // The child leaves its loop only through a signal, so a normal exit can only be the failed
    // set-up.
    ASSERT_FALSE(WIFEXITED(status)) << "the child could not refuse new files";
    const std::string text = ReadWholeFile(path_);
    const std::vector<std::string> torn = TornLines(text);
    ASSERT_TRUE(torn.empty()) << "after kill " << kill << ": " << torn.front();
    ASSERT_TRUE(HoldsEveryKeepLine(text)) << "after kill " << kill;
    ASSERT_EQ(NamesIn(dir_ / "disk"), std::set<std::string>{"Moltaru.ini"});
  }
}

// Where the file system has no unnamed files (vfat, exFAT, NFS, many FUSE
// ones) the named one is Moltaru.ini.new, never another name. On a vfat loop
// image where the kernel mounts one, else with O_TMPFILE refused as vfat
// refuses it.
TEST_F(SettingsSafetyTest, WithoutUnnamedFilesASaveKilledAtAnyMomentLeavesAtMostTheNewName) {
  const fs::path image = dir_ / "vfat.img", vfat = dir_ / "vfat";
  fs::create_directories(vfat);
  // The result is 0 only if the image was made, formatted and mounted. Otherwise the test goes on
  // in its plain folder with unnamed files refused.
  const bool onVfat = std::system(("truncate -s 16M " + image.string() + " && mkfs.vfat " + image.string() +
                                   " >/dev/null 2>&1 && mount -o loop " + image.string() + " " +
                                   vfat.string() + " 2>/dev/null")
                                      .c_str()) == 0;
  const fs::path disk = onVfat ? vfat : dir_;
  const std::string path = (disk / "Moltaru.ini").string();
  const uint32_t tmpfileBit = O_TMPFILE & ~O_DIRECTORY;
  ASSERT_TRUE(WriteSettingsFile(path, TGeneralSettings{}));
  std::mt19937 random(300);
  // The checks on the file inside the loop do not return from the test. A failed one ends the loop
  // through HasFailure(), and the code after it still runs.
  for (int kill = 0; kill < 300 && !HasFailure(); ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (!onVfat && !RefuseSyscallWithBits(SYS_openat, 2, tmpfileBit, EOPNOTSUPP)) _exit(kChildCannotSetUp);
      TGeneralSettings general;
      for (int round = 0;; ++round) {
        general.Top = round;
        WriteSettingsFile(path, general);
      }
    }
    usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // A normal exit can only come from the fallback without vfat, so this skip leaves no mount
    // behind.
    if (WIFEXITED(status)) GTEST_SKIP() << "cannot refuse O_TMPFILE here";
    EXPECT_TRUE(IsCompleteSave(ReadWholeFile(path))) << "after kill " << kill;
    std::set<std::string> names = NamesIn(disk);
    // In the fallback the image and the mount point lie in the same folder as the settings file.
    // On the vfat itself they are absent, and erasing them changes nothing.
    names.erase("vfat.img");
    names.erase("vfat");
    names.erase("Moltaru.ini.new");
    names.erase("moltaru.ini.new");  // vfat may show the short name
    EXPECT_EQ(names, std::set<std::string>{"Moltaru.ini"}) << "after kill " << kill;
  }
  ASSERT_TRUE(WriteSettingsFile(path, TGeneralSettings{}));
  std::set<std::string> names = NamesIn(disk);
  names.erase("vfat.img");
  names.erase("vfat");
  EXPECT_EQ(names, std::set<std::string>{"Moltaru.ini"}) << "the next save takes the name back";
  if (onVfat) umount(vfat.c_str());
}

}  // namespace
