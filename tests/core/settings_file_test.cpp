/*
 * Checks what a load puts into memory, what a save writes to disk and which path the settings file
 * gets. A round trip goes from text at path_ through ReadSettingsFile, which fills the globals
 * Options and SaveTextOptions and returns a TGeneralSettings, to WriteSettingsFile and back. As
 * the globals outlive a call, tests give them other values before a load whose effect they want to
 * see. Saves under hard conditions use a read-only mount or a child process without privileges.
 * The path tests pass invented places to SettingsFilePathFor and touch no files for that.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/settings_location.h"
#include "settings/options.h"
#include "settings_fixture.h"

namespace {

namespace fs = std::filesystem;

// 31 keys and three section headers, in the order a save to a new file must have. [EXCLUDE] is not
// among them: a save after a load that found no file must not add that section.
const std::vector<std::string> kAllKeysInOrder = {
    "[GENERAL]",     "Form1Top",    "Form1Left",      "Form1Width",   "Form1Height",
    "DRIVE",         "CENTER",      "VERSION",        "MAXIMIZED",    "[OPTION]",
    "Sort",          "Size",        "Show",           "DirFirst",     "FileAbove",
    "FileAboveSize", "Graph",       "FontSize",       "FixedScale",   "FixedScaleSize",
    "FixedScaleRed", "GraphPerRed", "GraphPerRedPer", "GraphSizeRed", "GraphSizeRedSize",
    "OmitStart",     "ToolBar",     "FileTime",       "Cluster",      "ClusterSize",
    "[SAVETEXT]",    "DIR",         "FORMAT",         "CSV",
};

// Section headers and key names of a file, in file order.
std::vector<std::string> Names(const std::string& text) {
  std::vector<std::string> names;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    // "Sort=3" gives "Sort". A line without an equals sign is kept whole, so a comment or a stray
    // line shows up as an extra name.
    names.push_back(line.front() == '[' ? line : line.substr(0, line.find('=')));
  }
  return names;
}

using SettingsFileTest = SettingsFolderTest;

TEST_F(SettingsFileTest, NoFileGivesEveryDefaultAndSavingWritesAll31KeysInOrder) {
  // Values that are not the defaults go in first, because a missing file has to reset both
  // globals. A file that exists but cannot be read leaves SaveTextOptions alone, as a later test
  // shows.
  Options.Sort = SortOrder{77};
  SaveTextOptions = {3, 2, false};
  const TGeneralSettings general = ReadSettingsFile(path_);
  EXPECT_EQ(general.Top, 5);
  EXPECT_EQ(general.Left, 5);
  EXPECT_EQ(general.Width, 580);
  EXPECT_EQ(general.Height, 350);
  EXPECT_EQ(general.Drive, "/");
  EXPECT_EQ(general.Center, 180);
  EXPECT_FALSE(general.Maximized);
  EXPECT_EQ(Options, DefaultOptions());
  EXPECT_EQ(SaveTextOptions, TSaveTextOptions{});

  ASSERT_TRUE(WriteSettingsFile(path_, general));
  const std::string text = ReadWholeFile(path_);
  // Comparing the whole list catches a missing, doubled or additional key as well as a wrong
  // order.
  EXPECT_EQ(Names(text), kAllKeysInOrder);
  EXPECT_NE(text.find("VERSION=1.3\n"), std::string::npos);
  EXPECT_NE(text.find("DRIVE=/\n"), std::string::npos);
  EXPECT_NE(text.find("ClusterSize=512\n"), std::string::npos);
  EXPECT_NE(text.find("CSV=1\n"), std::string::npos);
}

TEST_F(SettingsFileTest, ValuesOutOfRangeAndUnknownLinesSurviveARoundTrip) {
  std::ofstream(path_)
      << "; mine\n[GENERAL]\nVERSION=0.9\nDRIVE=data\nExtra=1\n[Other]\nx=y\n[OPTION]\nSort=9\n";
  // Sort=9 is loaded as it stands: numbers that SortOrder has no name for are neither clamped nor
  // replaced by the default.
  ReadSettingsFile(path_);
  EXPECT_EQ(Options.Sort, SortOrder{9});

  Options.FontSize = 14;
  Options.ClusterSize = 0;
  Options.FixedScaleSize = 0;
  Options.FileTime = TimeKind{7};
  Options.OmitStart = true;
  SaveTextOptions = {3, 2, false};
  // A copy, since Options is reset before the second load and could not serve as the expected
  // value.
  const TOptions written = Options;
  TGeneralSettings general;
  general.Top = -20;
  general.Width = 2000;
  general.Drive = "/media/USB STICK";
  general.Maximized = true;
  ASSERT_TRUE(WriteSettingsFile(path_, general));

  const std::string text = ReadWholeFile(path_);
  for (const char* kept : {"; mine\n", "Extra=1\n", "[Other]\nx=y\n"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept;
  EXPECT_NE(text.find("VERSION=1.3\n"), std::string::npos);
  // VERSION belongs to the program and is overwritten at each save, unlike the unknown lines,
  // which stay.
  EXPECT_EQ(text.find("0.9"), std::string::npos);

  // Without this reset the second load could do nothing and the comparisons would still pass.
  SetDefaultOptions();
  SaveTextOptions = {};
  const TGeneralSettings back = ReadSettingsFile(path_);
  EXPECT_EQ(Options, written);
  EXPECT_EQ(SaveTextOptions, (TSaveTextOptions{3, 2, false}));
  EXPECT_EQ(back.Top, -20);
  EXPECT_EQ(back.Width, 2000);
  EXPECT_EQ(back.Drive, "/media/USB STICK");
  EXPECT_TRUE(back.Maximized);
}

// The file holds the number of the enumerator and not its name, so renumbering SortOrder would
// change the meaning of files already saved.
TEST_F(SettingsFileTest, TheOrderByChangeIsSortFiveAndSurvivesARoundTrip) {
  std::ofstream(path_) << "[OPTION]\nSort=5\n";
  const TGeneralSettings general = ReadSettingsFile(path_);
  EXPECT_EQ(Options.Sort, SortOrder::Change);
  ASSERT_TRUE(WriteSettingsFile(path_, general));
  EXPECT_NE(ReadWholeFile(path_).find("\nSort=5\n"), std::string::npos);
}

// A key that is there without a value counts like a missing one, so the drive is never an empty
// path.
TEST_F(SettingsFileTest, EmptyDriveValueMeansTheRootDrive) {
  std::ofstream(path_) << "[GENERAL]\nDRIVE=\n";
  EXPECT_EQ(ReadSettingsFile(path_).Drive, "/");
}

TEST_F(SettingsFileTest, AnUnreadableFileGivesTheDefaultsButKeepsTheReportChoices) {
  fs::create_directory(path_);  // reading a folder fails
  Options.Sort = SortOrder{9};
  // Choices of the current session, which must outlast the failed load although Options goes back
  // to its defaults.
  SaveTextOptions = {3, 2, false};
  const TGeneralSettings general = ReadSettingsFile(path_);
  EXPECT_EQ(general.Top, 5);
  EXPECT_EQ(general.Drive, "/");
  EXPECT_EQ(Options, DefaultOptions());
  EXPECT_EQ(SaveTextOptions, (TSaveTextOptions{3, 2, false}));
  // And it cannot be replaced either: that is reported.
  EXPECT_FALSE(WriteSettingsFile(path_, general));
}

TEST_F(SettingsFileTest, AFailedSaveIsReportedAndLeavesThePreviousFileWhole) {
  // A read-only mount stops root as well, which permission bits would not do. It is mounted
  // writable first so that the previous file can be put there, then remounted.
  if (!MountTmpfs(dir_, "size=1m"))
    GTEST_SKIP() << "cannot mount a tmpfs here (not root?), so no read-only folder can be made";
  const std::string previous = "[GENERAL]\nForm1Top=99\n";
  std::ofstream(path_) << previous;
  ASSERT_EQ(mount("tmpfs", dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);

  Options.Sort = SortOrder::Time;
  EXPECT_FALSE(WriteSettingsFile(path_, TGeneralSettings{}));
  EXPECT_EQ(ReadWholeFile(path_), previous);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
      << "a temporary file was left";
}

TEST_F(SettingsFileTest, AFolderWithoutWriteAccessGetsTheFileRewrittenInPlace) {
  // Longer than the new content, so a rewrite that does not cut the old tail
  // off leaves some of it behind.
  std::ofstream(path_) << "[GENERAL]\nForm1Top=" << std::string(4000, '7') << "\n";
  // Others may enter the folder and write the file, but not add a name to the folder, so a
  // replacement by rename is impossible.
  chmod(dir_.c_str(), 0755);
  chmod(path_.c_str(), 0666);
  // The child gives up its rights for good, hence a process of its own. The group has to change
  // before the user, because without root's user ID the group could no longer be set.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // An unprivileged user can write the file but make nothing beside it.
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(2);
    TGeneralSettings general;
    general.Top = 1;
    // _exit ends the child without running the exit handlers and buffer flushes inherited from the
    // parent.
    _exit(WriteSettingsFile(path_, general) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string text = ReadWholeFile(path_);
  EXPECT_NE(text.find("Form1Top=1\n"), std::string::npos);
  EXPECT_EQ(text.find("777"), std::string::npos) << "the old tail was not cut off";
  // Names skips blank lines, so newlines used as padding after the last key are allowed here.
  EXPECT_EQ(Names(text).back(), "CSV");
}

TEST_F(SettingsFileTest, SavingThroughASymbolicLinkKeepsTheLink) {
  const fs::path real = dir_ / "real.ini";
  std::ofstream(real) << "[GENERAL]\nForm1Top=99\n";
  fs::create_symlink(real, path_);
  ASSERT_TRUE(WriteSettingsFile(path_, TGeneralSettings{}));
  EXPECT_TRUE(fs::is_symlink(path_));
  // 5 is the default of Top and replaces the 99, which shows that the new text reached the target
  // of the link.
  EXPECT_NE(ReadWholeFile(real).find("Form1Top=5\n"), std::string::npos);
}

// With false as the second field the folder of the program wins, even if a config folder is given.
// For a program in the root folder the result must have a single slash.
TEST(SettingsLocation, ARunFromItsOwnFolderKeepsTheFileBesideTheProgram) {
  EXPECT_EQ(SettingsFilePathFor({"/opt/build/moltaru", false, "/cfg", "/home/u"}), "/opt/build/Moltaru.ini");
  EXPECT_EQ(SettingsFilePathFor({"/moltaru", false, "", ""}), "/Moltaru.ini");
}

// A config folder is used with or without a slash at its end. An empty or relative one is ignored
// in favour of .config in the home folder, as a relative path would depend on where the program
// was started.
TEST(SettingsLocation, AnInstalledProgramUsesTheUsersConfigFolder) {
  const std::string exe = "/usr/bin/moltaru";
  EXPECT_EQ(SettingsFilePathFor({exe, true, "/cfg", "/home/u"}), "/cfg/moltaru/Moltaru.ini");
  EXPECT_EQ(SettingsFilePathFor({exe, true, "/cfg/", "/home/u"}), "/cfg/moltaru/Moltaru.ini");
  EXPECT_EQ(SettingsFilePathFor({exe, true, "", "/home/u"}), "/home/u/.config/moltaru/Moltaru.ini");
  EXPECT_EQ(SettingsFilePathFor({exe, true, "relative/cfg", "/home/u"}),
            "/home/u/.config/moltaru/Moltaru.ini");
}

TEST(SettingsLocation, ThisProcessIsFoundThroughProc) {
  const TSettingsPlace place = CurrentSettingsPlace(false);
  // Compares the files themselves and not the spelling of the paths, so links on the way do not
  // matter.
  EXPECT_TRUE(fs::equivalent(place.exePath, "/proc/self/exe"));
  EXPECT_FALSE(place.home.empty());
}

// Neither cfg nor moltaru exists yet, so the save has to create two levels of folders before the
// file.
TEST_F(SettingsFileTest, TheConfigFolderIsMadeOnTheFirstSave) {
  const std::string path = (dir_ / "cfg/moltaru/Moltaru.ini").string();
  ASSERT_TRUE(WriteSettingsFile(path, TGeneralSettings{}));
  EXPECT_TRUE(fs::is_regular_file(path));
}

}  // namespace
