// Exclude patterns and cache tags, checked against what ncdu leaves out of
// the same tree.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ncdu_fixture.h"
#include "scan/exclude_patterns.h"
#include "scan_fixture.h"

namespace {

using PathSet = std::set<std::string>;

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

// Names with spaces, brackets, wildcard characters, leading dots, bytes that
// are no UTF-8 and characters that are; every name once in the tree.
void MakePatternTree(const ScanTempDir& t) {
  for (const char* dir : {"src", "src/lib [v2]", "src/.git", "cache dir", "d\xe9j\xe0",
                          "\xe6\x97\xa5\xe6\x9c\xac", "node_modules", "node_modules/pkg"})
    MakeDir(t / dir);
  for (const char* file : {"src/main.c", "src/main.o", "src/lib [v2]/util.o", "src/lib [v2]/a b.txt",
                           "src/.git/HEAD", "cache dir/x.tmp", ".hidden", "\xff\xfe.bin", "d\xe9j\xe0/inner",
                           "\xe6\x97\xa5\xe6\x9c\xac/q?mark", "node_modules/pkg/index.js", "star*name"})
    MakeFile(t / file);
}

// What the matcher leaves out below `dir`, entering nothing it leaves out.
void CollectExcluded(const ExcludeMatcher& m, const std::string& dir, PathSet& out) {
  DIR* d = opendir(dir.c_str());
  ASSERT_NE(d, nullptr) << dir;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = dir + "/" + name;
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0) << path;
    if (m.Matches(path)) {
      out.insert(path);
    } else if (S_ISDIR(st.st_mode)) {
      CollectExcluded(m, path, out);
    }
  }
  closedir(d);
}

std::string Show(const PathSet& paths, const std::string& top) {
  std::string text;
  for (const std::string& p : paths) text += " " + p.substr(top.size());
  return text.empty() ? " (none)" : text;
}

// Sets the process's locale for the test's lifetime, as the program's start
// sets it from the environment.
class LocaleScope {
 public:
  explicit LocaleScope(const char* name) : ok_(std::setlocale(LC_ALL, name) != nullptr) {}
  ~LocaleScope() { std::setlocale(LC_ALL, "C"); }
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

class ExcludeAgainstNcdu : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!HaveTool("ncdu")) GTEST_SKIP() << "ncdu is not installed";
  }
};

TEST_P(ExcludeAgainstNcdu, EachPatternLeavesOutWhatNcduLeavesOut) {
  LocaleScope locale(GetParam());
  if (!locale.ok()) GTEST_SKIP() << "no locale " << GetParam();
  ScanTempDir t;
  MakePatternTree(t);
  const std::vector<std::string> patterns = {"*.o",
                                             "main.o",
                                             "src",
                                             "src/*.o",
                                             "*/src",
                                             "lib [v2]",
                                             "lib [[]v2]",
                                             "lib ?v2?",
                                             ".*",
                                             ".git",
                                             "*/.git/*",
                                             "?",
                                             "??????",
                                             "\xff*",
                                             "*\xe9*",
                                             "\xe6\x97\xa5?",
                                             "\xe6\x97\xa5??????",
                                             "q\\?mark",
                                             "inner",
                                             "*/inner",
                                             "tmp",
                                             "tmp/*",
                                             "moltaru-scan-*",
                                             "/tmp/*/src",
                                             "/src",
                                             "[",
                                             "\\",
                                             "star\\*name",
                                             "star[*]*",
                                             "[[:alpha:]]*",
                                             "[!.]*",
                                             "*/pkg/*.js",
                                             "node_modules/",
                                             "a b.txt",
                                             "",
                                             " ",
                                             "cache dir"};
  for (const std::string& pattern : patterns) {
    PathSet ours;
    CollectExcluded(ExcludeMatcher({pattern}), t.path(), ours);
    const PathSet ncdu = NcduExcluded("--exclude " + ShellQuoted(pattern), t.path(), GetParam());
    EXPECT_EQ(ours, ncdu) << "pattern \"" << pattern << "\": ours" << Show(ours, t.path()) << ", ncdu"
                          << Show(ncdu, t.path());
  }
}

TEST_P(ExcludeAgainstNcdu, PatternFileReadsAsNcduReadsIt) {
  LocaleScope locale(GetParam());
  if (!locale.ok()) GTEST_SKIP() << "no locale " << GetParam();
  ScanTempDir t;
  MakePatternTree(t);
  const std::string file = t / "patterns";
  // A "#" line is a pattern; blank and CR-only lines are skipped; a CR before
  // the LF is no part of the pattern; the last line needs no LF.
  WriteBytes(file, "# comment\n#*\n\n*.o\r\n\r\n lib*\n.git\nstar*");
  std::vector<std::string> patterns;
  ASSERT_EQ(ReadPatternFile(file, patterns), 0);
  EXPECT_EQ(patterns, (std::vector<std::string>{"# comment", "#*", "*.o", " lib*", ".git", "star*"}));
  PathSet ours;
  CollectExcluded(ExcludeMatcher(patterns), t.path(), ours);
  EXPECT_EQ(ours, NcduExcluded("-X " + ShellQuoted(file), t.path(), GetParam()));
  EXPECT_EQ(ours, (PathSet{t / "src/main.o", t / "src/lib [v2]/util.o", t / "src/.git", t / "star*name"}));
}

INSTANTIATE_TEST_SUITE_P(Locales, ExcludeAgainstNcdu, ::testing::Values("C", "C.UTF-8"));

// ncdu reads a pattern file in pieces of 255 bytes and takes each piece as a
// pattern of its own; a long line here stays one pattern.
TEST(ExcludePatternFile, LongLineStaysOnePattern) {
  ScanTempDir t;
  const std::string longName(300, 'n');
  WriteBytes(t / "patterns", "*/" + longName + "\nx" + std::string(1, '\0') + "y\n");
  std::vector<std::string> patterns{"given"};
  ASSERT_EQ(ReadPatternFile(t / "patterns", patterns), 0);
  EXPECT_EQ(patterns, (std::vector<std::string>{"given", "*/" + longName, "x"}));
}

TEST(ExcludePatternFile, FailuresLeaveThePatternsAsTheyWere) {
  ScanTempDir t;
  MakeDir(t / "folder");
  std::vector<std::string> patterns{"given"};
  EXPECT_EQ(ReadPatternFile(t / "missing", patterns), ENOENT);
  EXPECT_EQ(ReadPatternFile(t / "folder", patterns), EISDIR);
  EXPECT_EQ(patterns, std::vector<std::string>{"given"});
}

// The tag's file starts with the signature (what follows does not matter);
// anything else is no tag.
TEST(ExcludeCacheTag, OnlyTheSignatureMakesATag) {
  ScanTempDir t;
  const std::string signature = "Signature: 8a477f597d28d172789f06886806bc55";
  struct Case {
    const char* dir;
    std::string tag;  // empty: no tag file
  };
  const std::vector<Case> cases = {
      {"valid", signature + "\n# This file is a cache directory tag.\n"},
      {"exact", signature},
      {"short", signature.substr(0, 42)},
      {"wrong", "Signature: 8a477f597d28d172789f06886806bc56"},
      {"upper", "Signature: 8A477F597D28D172789F06886806BC55"},
      {"later", "\n" + signature},
      {"untagged", ""},
  };
  for (const Case& c : cases) {
    MakeDir(t / c.dir);
    if (!c.tag.empty()) WriteBytes(t / c.dir + "/CACHEDIR.TAG", c.tag);
  }
  MakeDir(t / "tagfolder");
  MakeDir(t / "tagfolder/CACHEDIR.TAG");
  MakeDir(t / "linked");
  ASSERT_EQ(symlink("../valid/CACHEDIR.TAG", (t / "linked/CACHEDIR.TAG").c_str()), 0);
  ASSERT_EQ(symlink("valid", (t / "link to valid").c_str()), 0);

  const int top = open(t.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(top, 0);
  const std::set<std::string> tagged = {"valid", "exact", "linked"};
  for (const char* dir :
       {"valid", "exact", "short", "wrong", "upper", "later", "untagged", "tagfolder", "linked"})
    EXPECT_EQ(HoldsCacheTag(top, dir), tagged.count(dir) == 1) << dir;
  // A symbolic link to a tagged directory is not a directory that holds a tag.
  EXPECT_FALSE(HoldsCacheTag(top, "link to valid"));
  close(top);

  if (!HaveTool("ncdu")) GTEST_SKIP() << "ncdu is not installed";
  PathSet expected;
  for (const std::string& dir : tagged) expected.insert(t / dir);
  EXPECT_EQ(NcduExcluded("--exclude-caches", t.path(), "C"), expected);
}

// A FIFO in the tag's place would block a plain open for ever.
TEST(ExcludeCacheTag, FifoIsNoTagAndIsNotOpened) {
  ScanTempDir t;
  MakeDir(t / "piped");
  ASSERT_EQ(mkfifo((t / "piped/CACHEDIR.TAG").c_str(), 0644), 0);
  const int top = open(t.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(top, 0);
  EXPECT_FALSE(HoldsCacheTag(top, "piped"));
  close(top);
}

}  // namespace
