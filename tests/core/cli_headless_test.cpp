/*
 * Exercises runs without a window: arguments are parsed, the run is made in process, and its exit
 * status, standard error and written files are compared with expectations. The fixture builds a
 * small tree on a tmpfs of its own and a settings file, and its teardown checks that the settings
 * file kept its bytes. Reference reports come from a second path, which loads the same tree or
 * export into the global model and saves it with the save-text choices. Model, options and
 * exclusions are process-wide, so runs and reference reports are made one after the other, with
 * resets between them.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "child_process.h"
#include "cli/command_line.h"
#include "cli/headless.h"
#include "export/ncdu_json_export.h"
#include "export/report_save.h"
#include "model/node.h"
#include "ncdu_fixture.h"
#include "scan/reader.h"
#include "settings/exclude_settings.h"
#include "settings/options.h"

namespace {

// Reads the file as raw bytes, so line ends and names that are not UTF-8 come back unchanged. A
// file that cannot be opened gives an empty string, because an iterator on a failed stream equals
// the end iterator; the test of a missing settings file relies on that in TearDown.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Tree under top_: a.txt with 5 bytes, sub/b\xff.bin with 5000 and sub/deep/c with 70000. Sizes
// expected further down follow from these three files, so changing one of them changes the tables
// of several tests.
class HeadlessTest : public NcduModelTest {
 protected:
  void SetUp() override {
    NcduModelTest::SetUp();
    top_ = dir_ / "top";
    // A drive of its own: what is read is a mount point.
    drive_ = std::make_unique<ScanTmpfs>(top_);
    // A skip leaves SetUp here with settings_ still empty. The test body is then not run, but
    // TearDown is, which is why TearDown asks the drive again before it compares the settings
    // file.
    if (!drive_->ok()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    MakeDir(top_ + "/sub");
    MakeDir(top_ + "/sub/deep");
    std::ofstream(top_ + "/a.txt") << "hello";
    // The byte 0xff can never occur in UTF-8, so this name shows whether a writer passes names
    // through as bytes or converts them.
    std::ofstream(top_ + "/sub/b\xff.bin", std::ios::binary) << std::string(5000, 'b');
    std::ofstream(top_ + "/sub/deep/c", std::ios::binary) << std::string(70000, 'c');
    settings_ = dir_ / "Moltaru.ini";
    // Options that change the report, and SAVETEXT values that must not.
    std::ofstream(settings_) << "[OPTION]\nSort=2\nSize=2\n[SAVETEXT]\nDIR=1\nFORMAT=2\nCSV=1\n";
    // Taken once the temporary stream above has closed the file. A test that edits or redirects
    // the settings file has to take this copy again, or TearDown reports a change.
    settingsBefore_ = FileBytes(settings_);
  }
  void TearDown() override {
    if (drive_->ok()) {
      EXPECT_EQ(FileBytes(settings_), settingsBefore_) << "the settings file is never written";
    }
    // The drive is mounted inside dir_, so it is let go before the directory around it.
    drive_.reset();
    // A run takes the settings file's exclusions as the process's.
    SavedExclusions = {};
    RunExclusions = {};
    NcduModelTest::TearDown();
  }

  // Runs one command line and returns its exit status, leaving the standard error text in errors_,
  // which the next run overwrites. Standard output is not captured here; a test that wants it puts
  // its own capture around the call. The check of the parsed kind does not stop the function,
  // since fatal assertions need a function returning void.
  int Run(std::vector<std::string> args) {
    std::vector<const char*> argv{"moltaru"};
    // The pointers refer into args, which is a parameter by value and so outlives both the parsing
    // and the run.
    for (const std::string& a : args) argv.push_back(a.c_str());
    const CommandLine command = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(command.kind, CommandKind::Headless) << command.error;
    testing::internal::CaptureStderr();
    const int status = RunHeadless(command, settings_, locale_);
    errors_ = testing::internal::GetCapturedStderr();
    return status;
  }

  // The bytes the save-text dialog writes for the same choices, after the
  // same read under the same options.
  // `current` is the full path of the directory the window walked down to.
  std::string DialogReport(int dir, int format, bool csv, const std::string& imported = {},
                           const std::string& current = {}) {
    // Starts from the defaults so that nothing an earlier run took from the settings file remains,
    // then sets the two options the file's [OPTION] section names. They must match that section,
    // or the reference report is sorted or measured differently from the run's.
    SetDefaultOptions();
    Options.Sort = SortOrder::Size;
    Options.Size = SizeKind::Cluster;
    ClearModel();
    if (imported.empty()) {
      EXPECT_EQ(ReadDrive(top_), ReadOk);
    } else {
      EXPECT_EQ(ImportNcduJsonFile(imported).result, ImportResult::Ok);
    }
    // The choices come from the caller and not from the settings file. The file's [SAVETEXT]
    // values differ from the defaults the runs are expected to use, so a run that obeyed them
    // would not match this report.
    SaveTextOptions = {dir, format, csv};
    const s_flinfo* shown = &Root;
    if (!current.empty()) {
      // Searches the whole tree for the directory whose full path equals `current`. Starting from
      // null makes a path that is not in the model fail the expectation below instead of quietly
      // reporting the Root.
      shown = nullptr;
      for (const s_flinfo* n = &Root; n != nullptr; n = NextInSubtree(n, &Root))
        if (IsDir(n) && NodeFullPath(n, true) == current) shown = n;
      EXPECT_NE(shown, nullptr) << current;
    }
    const std::string path = dir_ / "dialog.txt";
    EXPECT_EQ(SaveReport(path, shown, locale_), 0);
    // Leaves the model empty for the next run; the text is already in the file by now.
    ClearModel();
    return FileBytes(path);
  }

  // Members are destroyed in reverse order, so dir_ stands before drive_, whose mount point lies
  // within it.
  ScanTempDir dir_;
  std::unique_ptr<ScanTmpfs> drive_;
  std::string top_, settings_, settingsBefore_, errors_;
  LocaleFormat locale_;
};

TEST_F(HeadlessTest, WritesTheBytesOfTheSaveTextDialog) {
  const struct {
    std::vector<std::string> options;
    // The numbers the options should amount to. Scope `current` is 1, `below` is 2 and `drive` is
    // 3, which is also the value without a scope; format is 2 with --full-paths and 1 without.
    // `--csv --full-paths --scope current` therefore has to equal DialogReport(1, 2, true).
    int dir, format;
    bool csv;
  } cases[] = {
      {{}, 3, 1, false},
      {{"--csv"}, 3, 1, true},
      {{"--full-paths"}, 3, 2, false},
      {{"--csv", "--full-paths", "--scope", "current"}, 1, 2, true},
      {{"--scope=below"}, 2, 1, false},
      {{"--scope", "drive", "--csv"}, 3, 1, true},
  };
  for (const auto& c : cases) {
    const std::string out = dir_ / "report.txt";
    std::vector<std::string> args{"--report", out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(top_);
    ASSERT_EQ(Run(args), 0) << errors_;
    EXPECT_EQ(errors_, "");
    const std::string written = FileBytes(out);
    EXPECT_EQ(written, DialogReport(c.dir, c.format, c.csv)) << c.dir << c.format << c.csv;
    // Scope 1 reports the top directory alone, and the file with the odd byte lies in sub, so its
    // name is looked for in the wider scopes.
    if (c.dir != 1) {
      EXPECT_NE(written.find("b\xff.bin"), std::string::npos);
    }
  }
}

TEST_F(HeadlessTest, ReportsAnImportAndExportsARead) {
  const std::string exported = dir_ / "read.json";
  // The path goes down into sub and back up, so the Root bears the name top_ further down only if
  // the path was resolved before the read.
  ASSERT_EQ(Run({"--export", exported, top_ + "/sub/.."}), 0) << errors_;
  const std::string out = dir_ / "report.csv";
  ASSERT_EQ(Run({"--import", exported, "--report", out, "--csv"}), 0) << errors_;
  EXPECT_EQ(FileBytes(out), DialogReport(3, 1, true, exported));
  EXPECT_EQ(Root.child(), nullptr);
  // Loads the export into the model again, since the reference report has just cleared it, to look
  // at its root name, file count and total of 75005 bytes.
  ASSERT_EQ(ImportNcduJsonFile(exported).result, ImportResult::Ok);
  EXPECT_EQ(Root.name(), top_) << "PATH resolved with realpath";
  EXPECT_EQ(CountFiles(&Root), 3);
  EXPECT_EQ(Root.totsize(), 5 + 5000 + 70000);
}

TEST_F(HeadlessTest, ReportsTheDirectoryTheWindowWalkedTo) {
  const std::string exported = dir_ / "read.json";
  ASSERT_EQ(Run({"--export", exported, top_}), 0) << errors_;
  const struct {
    std::vector<std::string> options;
    std::string current;
    // The scope expected for the options, as in the dialog's numbering. `current` is the part
    // below top_, so "--dir=./sub//deep/" has to end at top_ + "/sub/deep" in spite of the dot,
    // the doubled slash and the trailing one.
    int dir;
  } cases[] = {
      {{"--dir", "sub", "--scope", "current"}, "/sub", 1},
      {{"--dir=./sub//deep/", "--scope=below", "--full-paths"}, "/sub/deep", 2},
      {{"--dir", "sub", "--scope", "below"}, "/sub", 2},
      {{"--dir", "sub"}, "/sub", 3},
      {{"--dir", "."}, "", 3},
  };
  // Makes the five cases twice, from the folder itself and from its export, because --dir has to
  // find the same directory in either source.
  for (const bool imported : {false, true}) {
    for (const auto& c : cases) {
      const std::string out = dir_ / "report.txt";
      std::vector<std::string> args{"--report", out};
      args.insert(args.end(), c.options.begin(), c.options.end());
      if (imported) {
        args.insert(args.end(), {"--import", exported});
      } else {
        args.push_back(top_);
      }
      ASSERT_EQ(Run(args), 0) << errors_;
      // Looks at the third option, which is where the one case with --full-paths has it. In the
      // first case the third option is "--scope", so the format stays 1. A new case must keep to
      // this position.
      const bool fullPaths = c.options.size() > 2 && c.options[2] == "--full-paths";
      const std::string expected =
          DialogReport(c.dir, fullPaths ? 2 : 1, false, imported ? exported : "", top_ + c.current);
      EXPECT_EQ(FileBytes(out), expected) << c.current << " imported " << imported;
      // Guards against two equal but wrong reports by checking the heading too. With scope 3 the
      // report covers the whole read and names top_ even after --dir sub; with 1 or 2 it names the
      // directory walked to.
      const std::string named = "Information of  " + top_ + (c.dir == 3 ? "" : c.current) + "/\r\n";
      EXPECT_NE(expected.find(named), std::string::npos) << expected;
    }
  }
}

TEST_F(HeadlessTest, RefusesADirThatTheReadDoesNotHold) {
  const std::string out = dir_ / "r.txt";
  // One name that does not exist, three files, a path with a leading slash and one with a dot-dot
  // step. The last is refused although the file system would resolve it to sub: the path is
  // matched against the entries read.
  for (const char* relative : {"nope", "sub/b\xff.bin", "a.txt", "/sub", "sub/../sub", "sub/deep/c"}) {
    // Written anew before each run, so that a report opened or truncated before the directory was
    // checked would show.
    std::ofstream(out) << "kept";
    // Status 2 stands apart from the status 1 that the failed reads, imports and writes below
    // give.
    EXPECT_EQ(Run({"--report", out, "--dir", relative, top_}), 2) << relative;
    EXPECT_EQ(errors_, "moltaru: --dir " + std::string(relative) + ": not a directory of the read\n");
    EXPECT_EQ(FileBytes(out), "kept") << "nothing is written";
    EXPECT_EQ(Root.child(), nullptr);
  }
}

TEST_F(HeadlessTest, WritesTheLargestFilesAndTheKindsToStandardOutput) {
  // The settings file asks for occupancy: a tmpfs allocates whole 4 KiB pages.
  const struct {
    std::vector<std::string> args;
    // In whole pages, 5 bytes take 4096, 5000 take 8192 and 70000 take 18 pages or 73728, together
    // 86016. The share of c is 73728 / 86016 = 85.7%. The plain form groups digits and aligns them
    // to 15 columns, while the CSV form quotes bare digits. Asking for 100 files where three exist
    // gives three lines.
    std::string out;
  } cases[] = {
      {{"--top", "2", top_},
       "         73,728  " + top_ +
           "/sub/deep/c\n"
           "          8,192  " +
           top_ + "/sub/b\xff.bin\n"},
      {{"--top", "100", "--csv", top_},
       "\"73728\",\"" + top_ +
           "/sub/deep/c\"\n"
           "\"8192\",\"" +
           top_ +
           "/sub/b\xff.bin\"\n"
           "\"4096\",\"" +
           top_ + "/a.txt\"\n"},
      {{"--top", "5", "--dir", "sub/deep", top_}, "         73,728  " + top_ + "/sub/deep/c\n"},
      {{"--kinds", top_},
       "(none)             1           73,728   85.7%\n"
       ".bin               1            8,192    9.5%\n"
       ".txt               1            4,096    4.8%\n"},
      {{"--kinds", "--csv", top_},
       "\"\",\"1\",\"73728\",\"85.7\"\n"
       "\".bin\",\"1\",\"8192\",\"9.5\"\n"
       "\".txt\",\"1\",\"4096\",\"4.8\"\n"},
  };
  for (const auto& c : cases) {
    // Run captures standard error on its own, so the two captures nest without mixing the streams.
    testing::internal::CaptureStdout();
    const int status = Run(c.args);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0) << errors_;
    EXPECT_EQ(out, c.out) << c.args.front();
    EXPECT_EQ(Root.child(), nullptr);
  }

  // The same largest file must come out of an import, which shows that the export carries the
  // occupied size and not just the length.
  const std::string exported = dir_ / "read.json";
  ASSERT_EQ(Run({"--export", exported, top_}), 0) << errors_;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Run({"--import", exported, "--top", "1"}), 0) << errors_;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "         73,728  " + top_ + "/sub/deep/c\n");
}

TEST_F(HeadlessTest, FailsWithAStatusAndAReason) {
  const std::string out = dir_ / "r.txt";
  // The arrays are never closed, so the import fails at the end of the text.
  std::ofstream(dir_ / "damaged.json") << "[1,0,{},[{\"name\":\"/x\"}";
  const struct {
    std::vector<std::string> args;
    // A part of the message that has to appear: the path concerned or the system's reason for the
    // failure.
    std::string says;
  } cases[] = {
      {{"--report", out, "/no/such/folder"}, "/no/such/folder"},
      {{"--report", out, top_ + "/a.txt"}, "Not a directory"},
      {{"--report", "/no/such/folder/r.txt", top_}, "/no/such/folder/r.txt"},
      {{"--export", dir_.path(), top_}, "Is a directory"},
      {{"--import", dir_ / "damaged.json", "--report", out}, "damaged.json"},
      {{"--import", dir_ / "missing.json", "--export", out}, "No such file"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), 1) << c.says;
    EXPECT_NE(errors_.find(c.says), std::string::npos) << errors_;
    EXPECT_EQ(Root.child(), nullptr);
  }
}

// The space a file takes, as the settings' occupancy counts it.
int64_t Occupancy(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  // st_blocks counts units of 512 bytes whatever the block size of the file system, so a file
  // occupying one 4 KiB page has 8 of them and gives 4096.
  return int64_t{st.st_blocks} * 512;
}

TEST_F(HeadlessTest, ComparesAReadWithAnEarlierExport) {
  const std::string earlier = dir_ / "earlier.json";
  ASSERT_EQ(Run({"--export", earlier, top_}), 0) << errors_;
  // These have to be measured before the changes below, as a.txt is removed and c grows.
  const int64_t aWas = Occupancy(top_ + "/a.txt"), cWas = Occupancy(top_ + "/sub/deep/c");
  std::ofstream(top_ + "/sub/deep/c", std::ios::app | std::ios::binary) << std::string(70000, 'c');
  std::filesystem::remove(top_ + "/a.txt");
  std::ofstream(top_ + "/sub/new", std::ios::binary) << std::string(10000, 'n');
  const int64_t c = Occupancy(top_ + "/sub/deep/c"), added = Occupancy(top_ + "/sub/new");
  // If the appended bytes took no further space, the lines expected for c and the directories
  // above it would not hold.
  ASSERT_GT(c, cWas);
  // With 4 KiB pages, a.txt is 4096, c goes from 73728 to 143360, b stays 8192 and the new file
  // takes 12288. The total then goes from 86016 to 163840. The sizes are measured and not written
  // out, so the test does not depend on the page size.
  const int64_t b = Occupancy(top_ + "/sub/b\xff.bin"), was = aWas + cWas + b;

  // Runs the comparison, checks its status and returns standard output. A refused or failed
  // comparison is expected to return an empty string, with the reason in errors_.
  auto compared = [&](std::vector<std::string> args, int expectedStatus = 0) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Run(args), expectedStatus) << errors_;
    return testing::internal::GetCapturedStdout();
  };
  auto line = [](int64_t change, int64_t before, int64_t after, const std::string& state,
                 const std::string& path) {
    // Builds one CSV line. Growth gets a plus, shrinkage has its minus from to_string, and zero
    // has no sign. A new entry has no earlier figure and a gone one no present figure, so those
    // fields stay empty instead of showing 0.
    return (change > 0 ? "+" : "") + std::to_string(change) + "," +
           (state == "new" ? "" : std::to_string(before)) + "," +
           (state == "gone" ? "" : std::to_string(after)) + ",\"" + state + "\",\"" + path + "\"\n";
  };
  const std::string header = "\"Change\",\"Earlier\",\"Present\",\"State\",\"Path\"\n";
  // The earlier total less the removed file, plus the growth of c and the new file; b is the same
  // in both reads.
  const int64_t now = was - aWas + (c - cWas) + added;
  const std::string totals = line(now - was, was, now, "total", top_ + "/");
  // The occupancy of the settings file's Size=2, largest change first.
  EXPECT_EQ(compared({"--compare", earlier, "--csv", top_}),
            header + line(c - cWas + added, cWas + b, c + added + b, "changed", top_ + "/sub/") +
                line(now - was, was, now, "changed", top_ + "/") +
                line(c - cWas, cWas, c, "changed", top_ + "/sub/deep/") +
                line(c - cWas, cWas, c, "changed", top_ + "/sub/deep/c") +
                line(added, 0, added, "new", top_ + "/sub/new") +
                line(-aWas, aWas, 0, "gone", top_ + "/a.txt") + totals);
  EXPECT_EQ(errors_, "");
  EXPECT_EQ(Root.child(), nullptr) << "the model is cleared after the run";

  // One byte above the size of the new file, so that its line drops out, and with it the smaller
  // one of a.txt. The totals stay as they were, since they cover the omitted entries too.
  const std::string large = std::to_string(added + 1);
  EXPECT_EQ(compared({"--compare", earlier, "--csv", "--min-change", large, top_}),
            header + line(c - cWas + added, cWas + b, c + added + b, "changed", top_ + "/sub/") +
                line(now - was, was, now, "changed", top_ + "/") +
                line(c - cWas, cWas, c, "changed", top_ + "/sub/deep/") +
                line(c - cWas, cWas, c, "changed", top_ + "/sub/deep/c") + totals);

  // Below one directory, the same directory of the earlier read; one the
  // earlier read lacks holds nothing but new entries.
  const std::string sub = line(c - cWas + added, cWas + b, c + added + b, "changed", top_ + "/sub/");
  EXPECT_EQ(compared({"--compare", earlier, "--csv", "--dir", "sub", top_}),
            header + sub + line(c - cWas, cWas, c, "changed", top_ + "/sub/deep/") +
                line(c - cWas, cWas, c, "changed", top_ + "/sub/deep/c") +
                line(added, 0, added, "new", top_ + "/sub/new") +
                line(c - cWas + added, cWas + b, c + added + b, "total", top_ + "/sub/"));
  // Made after the earlier export, so it has no counterpart there. Its total line is written out
  // by hand below because `line` leaves the earlier figure empty for the state "new" alone.
  MakeDir(top_ + "/sub/fresh");
  EXPECT_EQ(
      compared({"--compare", earlier, "--csv", "--dir", "sub/fresh", top_}),
      header + line(0, 0, 0, "new", top_ + "/sub/fresh/") + "0,,0,\"total\",\"" + top_ + "/sub/fresh/\"\n");
  // A directory missing from the present read is a refusal with status 2, as for a report, and
  // nothing reaches standard output.
  EXPECT_EQ(compared({"--compare", earlier, "--dir", "none", top_}, 2), "");
  rmdir((top_ + "/sub/fresh").c_str());

  // Against itself nothing changed: the totals alone, and success.
  const std::string present = dir_ / "present.json";
  ASSERT_EQ(Run({"--export", present, top_}), 0) << errors_;
  EXPECT_EQ(compared({"--compare", present, "--csv", "--import", present}),
            header + line(0, now, now, "total", top_ + "/"));
  const std::string plain = compared({"--compare", present, "--import", present});
  // The time is that of the export just made, so the check stops after the first two digits of the
  // year.
  EXPECT_TRUE(plain.starts_with("Changes since " + top_ + " as read at 20")) << plain;
  EXPECT_NE(plain.find("0 changed, 0 new, 0 gone, 0 replaced by another kind\n"), std::string::npos) << plain;

  std::ofstream(dir_ / "damaged.json") << "[1,0,{},[{\"name\":\"/x\"}";
  EXPECT_EQ(compared({"--compare", dir_ / "damaged.json", top_}, 1), "");
  EXPECT_NE(errors_.find("damaged.json"), std::string::npos) << errors_;
  EXPECT_EQ(compared({"--compare", earlier, "/no/such/folder"}, 1), "");
  EXPECT_NE(errors_.find("/no/such/folder"), std::string::npos) << errors_;
}

TEST_F(HeadlessTest, NamesTheDirectoriesItCouldNotReadAndSaysSoInItsStatus) {
  // Root reads every directory: the run is a child that became nobody.
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(settings_.c_str(), 0644), 0);
  const struct {
    std::vector<std::string> closed;  // made mode 0700, below the top
    bool topClosed;
    int status;
    // The text standard error has to begin with. For seven closed directories this is the heading
    // alone, and the number of lines is checked separately.
    std::string says;
  } cases[] = {
      {{}, false, 0, ""},
      {{"sub/deep"}, false, 3, "moltaru: 1 directory could not be read:\nmoltaru:   " + top_ + "/sub/deep\n"},
      {{"x1", "x2", "x3", "x4", "x5", "x6", "x7"},
       false,
       3,
       "moltaru: 7 directories could not be read, among them:\n"},
      {{}, true, 3, "moltaru: 1 directory could not be read:\nmoltaru:   " + top_ + "\n"},
  };
  for (const auto& c : cases) {
    for (const std::string& name : c.closed) {
      // sub/deep exists from SetUp, while x1 to x7 are made on first use.
      if (!std::filesystem::exists(top_ + "/" + name)) MakeDir(top_ + "/" + name);
      ASSERT_EQ(chmod((top_ + "/" + name).c_str(), 0700), 0);
    }
    ASSERT_EQ(chmod(top_.c_str(), c.topClosed ? 0700 : 0755), 0);
    const std::string out = dir_ / "report.txt", errors = dir_ / "errors.txt";
    for (const std::string& path : {out, errors}) {
      // The report and error files are created here, empty and writable for everyone, because the
      // child may not create files in this directory. Truncating them also removes what the
      // previous case wrote.
      std::ofstream(path).flush();
      ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    }
    const std::vector<std::string> args{"moltaru", "--report", out, top_};
    // Giving up privileges happens in the child so that the test process keeps its own for the
    // chmod calls and the teardown. The arguments are parsed and run there directly, with standard
    // error going to a file the parent reads afterwards.
    const ChildOutcome child = RunInChild([&] {
      if (!BecomeNobody()) return kChildCannotSetUp;
      const int fd = open(errors.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) return kChildCannotSetUp;
      std::vector<const char*> argv;
      for (const std::string& a : args) argv.push_back(a.c_str());
      const CommandLine command = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
      const int status = RunHeadless(command, settings_, locale_);
      std::fflush(stderr);
      return status;
    });
    ASSERT_TRUE(child.exited) << "the run did not end";
    if (child.code == kChildCannotSetUp) GTEST_SKIP() << "cannot become nobody here";
    const std::string said = FileBytes(errors);
    EXPECT_EQ(child.code, c.status) << said;
    EXPECT_TRUE(said.starts_with(c.says)) << said;
    if (c.says.empty()) {
      EXPECT_EQ(said, "");
    }
    if (c.closed.size() == 7) {
      // Seven directories are closed, yet six lines are expected: the heading and five names.
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1 + 5) << "the first five by name: " << said;
    }
    EXPECT_FALSE(FileBytes(out).empty()) << "what could be read is written";
    // Opens the directories again, since x1 to x7 stay in the tree for the next case and would
    // otherwise be counted there.
    for (const std::string& name : c.closed) ASSERT_EQ(chmod((top_ + "/" + name).c_str(), 0755), 0);
  }
  ASSERT_EQ(chmod(top_.c_str(), 0755), 0);
}

TEST_F(HeadlessTest, LeavesAMissingSettingsFileMissing) {
  settings_ = dir_ / "none/Moltaru.ini";
  // A missing file reads as an empty string, so the comparison in TearDown still holds as long as
  // no run creates one.
  settingsBefore_ = "";
  ASSERT_EQ(Run({"--export", dir_ / "x.json", top_}), 0) << errors_;
  EXPECT_FALSE(std::filesystem::exists(settings_));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "none"));
}

// The command line's exclusions replace the saved ones for the run; the
// saved ones rule a run that gives none. An excluded directory is reported
// as a folder that was not entered: a line of size 0 and an empty block.
TEST_F(HeadlessTest, ExcludesWhatTheCommandLineOrElseTheSettingsFileNames) {
  std::ofstream(settings_, std::ios::app) << "[EXCLUDE]\nCount=1\nPattern1=deep\n";
  // The test itself has changed the settings file, so the copy TearDown compares with is taken
  // again.
  settingsBefore_ = FileBytes(settings_);
  std::ofstream(dir_ / "patterns") << "a.txt\n";
  const std::string out = dir_ / "report.csv";
  ASSERT_EQ(Run({"--report", out, "--csv", "--exclude=sub", "--exclude-from", dir_ / "patterns", top_}), 0)
      << errors_;
  const std::string report = FileBytes(out);
  // A size of 0 as the CSV report writes it: quoted and padded to 15 characters.
  const std::string zero = "\"" + std::string(14, ' ') + "0\"";
  EXPECT_NE(report.find("\"sub\",\"Dir\"," + zero + ","), std::string::npos) << report;
  EXPECT_NE(report.find("\"a.txt\",\"File\"," + zero + ","), std::string::npos) << report;
  EXPECT_NE(report.find("\"/sub/\"\r\n\"\",\"Total\"," + zero + "\r\n"), std::string::npos) << report;
  // The saved pattern "deep" plays no part in this run; the name is absent because sub was not
  // entered.
  EXPECT_EQ(report.find("deep"), std::string::npos) << report;

  const std::string exported = dir_ / "read.json";
  ASSERT_EQ(Run({"--export", exported, top_}), 0) << errors_;
  ASSERT_EQ(ImportNcduJsonFile(exported).result, ImportResult::Ok);
  const s_flinfo* deep = FindChild(FindChild(&Root, "sub"), "deep");
  ASSERT_NE(deep, nullptr);
  EXPECT_TRUE(IsExcluded(deep)) << "the saved pattern";
  // c is missing from the total: its 70000 bytes lie below the excluded directory.
  EXPECT_EQ(Root.totsize(), 5 + 5000);

  EXPECT_EQ(Run({"--export", exported, "--exclude-from", dir_ / "missing", top_}), 1);
  EXPECT_NE(errors_.find("missing: No such file"), std::string::npos) << errors_;
}

}  // namespace
