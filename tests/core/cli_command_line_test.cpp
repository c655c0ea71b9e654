/*
 * Checks ParseCommandLine by feeding it argument lists and comparing the fields of the CommandLine
 * that comes back. Parse supplies the program name and the argv form, so the tests list just the
 * user's arguments. Accepted lines are checked for the kind of run and the values they yield; a
 * table of refused lines expects the kind Invalid with some error text. The last test covers the
 * exclude options, exact error messages included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_line.h"

namespace {

CommandLine Parse(std::vector<std::string> args) {
  // The pointers lead into `args`, so they are valid only until Parse returns. No nullptr closes
  // the array: the count alone marks its end.
  std::vector<const char*> argv{"moltaru"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineTest, ReadsEachFormOfTheCommandLine) {
  EXPECT_EQ(Parse({}).kind, CommandKind::Window);
  EXPECT_EQ(Parse({"--help"}).kind, CommandKind::Help);
  EXPECT_EQ(Parse({"-h"}).kind, CommandKind::Help);
  EXPECT_EQ(Parse({"--version"}).kind, CommandKind::Version);
  EXPECT_EQ(Parse({"/srv", "--version"}).kind, CommandKind::Version) << "help and version win";

  const CommandLine window = Parse({"/srv/data"});
  EXPECT_EQ(window.kind, CommandKind::Window);
  EXPECT_EQ(window.path, "/srv/data");

  // An import with no output asked for opens the window; adding a report, export, listing or
  // comparison makes the run headless.
  const CommandLine imported = Parse({"--import", "-"});
  EXPECT_EQ(imported.kind, CommandKind::Window);
  EXPECT_EQ(imported.importFiles, std::vector<std::string>{"-"});

  const CommandLine report =
      Parse({"--report", "out.txt", "--csv", "--full-paths", "--scope", "below", "--dir", "a/b\xff", "/srv"});
  EXPECT_EQ(report.kind, CommandKind::Headless);
  EXPECT_EQ(report.reportFile, "out.txt");
  EXPECT_TRUE(report.csv);
  EXPECT_TRUE(report.fullPaths);
  EXPECT_EQ(report.scope, ReportScope::Below);
  EXPECT_EQ(report.path, "/srv");
  EXPECT_EQ(report.directory, "a/b\xff");

  // Besides the `--name=value` spelling, this pins what a report gets when nothing else is given:
  // plain text, the scope Drive and no directory.
  const CommandLine defaults = Parse({"--report=-", "/"});
  EXPECT_EQ(defaults.kind, CommandKind::Headless);
  EXPECT_EQ(defaults.reportFile, "-");
  EXPECT_FALSE(defaults.csv);
  EXPECT_FALSE(defaults.fullPaths);
  EXPECT_EQ(defaults.scope, ReportScope::Drive);
  EXPECT_EQ(defaults.directory, "");

  // The import stands in for PATH. A report and an export go together here because only one of
  // them is `-`; both on `-` are refused further down.
  const CommandLine both =
      Parse({"--import", "in.json.zst", "--report", "r.txt", "--scope=current", "--export", "-"});
  EXPECT_EQ(both.kind, CommandKind::Headless);
  EXPECT_EQ(both.importFiles, std::vector<std::string>{"in.json.zst"});
  EXPECT_EQ(both.exportFile, "-");
  EXPECT_EQ(both.scope, ReportScope::Current);

  const CommandLine compare = Parse({"--compare", "old.json.gz", "--csv", "--min-change=1048576", "--export",
                                     "now.json", "--dir", "a", "/srv"});
  EXPECT_EQ(compare.kind, CommandKind::Headless);
  EXPECT_EQ(compare.compareFile, "old.json.gz");
  EXPECT_TRUE(compare.csv);
  EXPECT_EQ(compare.minChange, 1048576);
  EXPECT_EQ(compare.exportFile, "now.json");
  EXPECT_EQ(compare.directory, "a");
  EXPECT_EQ(compare.path, "/srv");

  // `-` may be used by one input only, so the import names a file here. Without --min-change the
  // threshold is 0.
  const CommandLine fromInput = Parse({"--compare", "-", "--import", "new.json"});
  EXPECT_EQ(fromInput.kind, CommandKind::Headless);
  EXPECT_EQ(fromInput.compareFile, "-");
  EXPECT_EQ(fromInput.importFiles, std::vector<std::string>{"new.json"});
  EXPECT_EQ(fromInput.minChange, 0);

  // Several imports make a group, in the order given, the same file twice
  // and standard input once among them.
  const CommandLine group = Parse({"--import", "a.json", "--import=-", "--import", "a.json", "--top", "3"});
  EXPECT_EQ(group.kind, CommandKind::Headless);
  EXPECT_EQ(group.importFiles, (std::vector<std::string>{"a.json", "-", "a.json"}));
}

TEST(CommandLineTest, ReadsTheListingsOfFilesAndKinds) {
  const CommandLine top = Parse({"--top", "25", "--csv", "/srv"});
  EXPECT_EQ(top.kind, CommandKind::Headless);
  EXPECT_EQ(top.largestFiles, 25u);
  EXPECT_FALSE(top.fileKinds);
  EXPECT_TRUE(top.csv);
  EXPECT_EQ(top.path, "/srv");

  const CommandLine kinds = Parse({"--import", "-", "--kinds"});
  EXPECT_EQ(kinds.kind, CommandKind::Headless);
  EXPECT_TRUE(kinds.fileKinds);
  // 0 stands for no --top at all, which stays unambiguous because `--top 0` is refused.
  EXPECT_EQ(kinds.largestFiles, 0u);
  EXPECT_FALSE(kinds.csv);

  const CommandLine below = Parse({"--kinds", "--dir", "sub", "/"});
  EXPECT_EQ(below.kind, CommandKind::Headless);
  EXPECT_EQ(below.directory, "sub");

  // A listing may accompany a report that goes to a file; with `--report -` it is refused.
  const CommandLine withReport = Parse({"--top=3", "--report", "r.csv", "--csv", "/"});
  EXPECT_EQ(withReport.kind, CommandKind::Headless);
  EXPECT_EQ(withReport.largestFiles, 3u);
  EXPECT_EQ(withReport.reportFile, "r.csv");
}

// A hex escape swallows all hex digits after it, so `\xffd` would be read as one escape. The
// literals below are split after `\xff` to keep the `d` a character of its own.
TEST(CommandLineTest, TakesPathsAsTheirBytes) {
  // Not UTF-8, with a space, and after "--" even when it looks like an option.
  EXPECT_EQ(Parse({"/tmp/b\xff"
                   "d dir"})
                .path,
            "/tmp/b\xff"
            "d dir");
  EXPECT_EQ(Parse({"--", "--report"}).path, "--report");
  // `--` is what makes `-dir` a path: a word with a single dash is otherwise refused as an option,
  // as `-platform` is below.
  EXPECT_EQ(Parse({"--export", "x.json", "--", "-dir"}).path, "-dir");
  EXPECT_EQ(Parse({"-"}).path, "-") << "a lone dash is a folder's name";
}

TEST(CommandLineTest, RefusesWhatItCannotDo) {
  // The lines cover unknown options, missing or empty values, options given twice, bad numbers,
  // outputs with nothing to read, and options that do not go together. `--report r.txt`, for one,
  // names neither a PATH nor an import, and `--csv /` has no output to shape. 99999999999999999999
  // is beyond 64 bits, whose largest unsigned value is 18446744073709551615, so a parser that
  // wrapped or clamped it would fail here.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"-platform", "offscreen"},
      {"/a", "/b"},
      {"--report"},
      {"--report", ""},
      {"--report=", "/"},
      {"--report", "r.txt"},
      {"--export", "e.json"},
      {"--csv", "/"},
      {"--full-paths", "--export", "e", "/"},
      {"--scope", "drive", "/"},
      {"--dir", "usr", "/"},
      {"--dir", "usr", "--export", "e", "/"},
      {"--report", "r", "--dir", "", "/"},
      {"--report", "r", "--dir", "a", "--dir", "b", "/"},
      {"--report", "r", "--scope", "all", "/"},
      {"--report", "r", "--scope", "below", "--scope", "drive", "/"},
      {"--report", "r", "--report", "s", "/"},
      {"--report", "r", "--csv", "--csv", "/"},
      {"--import", "a.json", "/srv"},
      {"--import", "a.json", "--import", "b.json", "/srv"},
      {"--import", "-", "--import", "b.json", "--import", "-"},
      {"--compare", "-", "--import", "a.json", "--import", "-"},
      {"--report", "-", "--export", "-", "/"},
      {"--compare", "old.json"},
      {"--compare", "a.json", "--compare", "b.json", "/"},
      {"--compare", "old.json", "--report", "r.txt", "/"},
      {"--compare", "old.json", "--export", "-", "/"},
      {"--compare", "-", "--import", "-"},
      {"--min-change", "10", "--report", "r", "/"},
      {"--compare", "old.json", "--min-change", "-5", "/"},
      {"--compare", "old.json", "--min-change", "1k", "/"},
      {"--compare", "old.json", "--min-change", "99999999999999999999", "/"},
      {"--compare", "old.json", "--min-change", "1", "--min-change", "2", "/"},
      {"--compare", "old.json", "--full-paths", "/"},
      {""},
      {"--top", "0", "/"},
      {"--top", "-3", "/"},
      {"--top", "ten", "/"},
      {"--top", "10x", "/"},
      {"--top", "99999999999999999999999", "/"},
      {"--top", "5"},
      {"--top", "5", "--top", "6", "/"},
      {"--kinds", "--kinds", "/"},
      {"--top", "5", "--kinds", "/"},
      {"--kinds", "--compare", "old.json", "/"},
      {"--top", "5", "--report", "-", "/"},
      {"--kinds", "--export=-", "/"},
      {"--kinds", "--full-paths", "/"},
  };
  for (const auto& args : cases) {
    const CommandLine c = Parse(args);
    std::string shown;
    // Brackets keep empty arguments visible in a failure: `--report` with an empty value shows as
    // `[--report][]`.
    for (const std::string& a : args) shown += "[" + a + "]";
    EXPECT_EQ(c.kind, CommandKind::Invalid) << shown;
    EXPECT_FALSE(c.error.empty()) << shown;
  }
}

}  // namespace

namespace {

TEST(CommandLineTest, TakesExcludeOptionsForAnyRead) {
  // Both spellings are mixed, and patterns and list files each keep their own order whatever
  // stands between them.
  const CommandLine c = Parse({"--exclude", "*.o", "--exclude-from=list", "--exclude=.git",
                               "--exclude-caches", "--exclude-from", "more", "--report", "-", "/srv"});
  EXPECT_EQ(c.kind, CommandKind::Headless);
  EXPECT_EQ(c.excludePatterns, (std::vector<std::string>{"*.o", ".git"}));
  EXPECT_EQ(c.excludeFiles, (std::vector<std::string>{"list", "more"}));
  EXPECT_TRUE(c.excludeCaches);
  EXPECT_TRUE(c.ExcludesGiven());
  EXPECT_FALSE(Parse({"/srv"}).ExcludesGiven());

  const CommandLine window = Parse({"--exclude-caches"});
  EXPECT_EQ(window.kind, CommandKind::Window) << "the window's reads follow them";
  EXPECT_TRUE(window.ExcludesGiven());
  // Exclusions beside an import pass while the window opens; the same pair with an export is
  // refused below, as that run reads no PATH.
  EXPECT_EQ(Parse({"--import", "in.json", "--exclude", "x"}).kind, CommandKind::Window);

  struct Wrong {
    std::vector<std::string> args;
    const char* error;
  };
  // The messages are compared word for word, so rewording one in the parser means changing it here
  // too.
  const Wrong wrong[] = {
      {{"--exclude"}, "--exclude needs a value"},
      {{"--exclude="}, "--exclude needs a value"},
      {{"--exclude-from"}, "--exclude-from needs a value"},
      {{"--exclude-caches", "--exclude-caches"}, "--exclude-caches given twice"},
      {{"--import", "in.json", "--export", "-", "--exclude", "x"},
       "--exclude, --exclude-from and --exclude-caches go with a read of PATH"},
  };
  for (const Wrong& w : wrong) {
    const CommandLine c = Parse(w.args);
    EXPECT_EQ(c.kind, CommandKind::Invalid) << w.error;
    EXPECT_EQ(c.error, w.error);
  }
}

}  // namespace
