// A read with exclusions: what it lists, what it leaves unread, and how
// the totals and counts follow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <set>
#include <string>

#include "model/node.h"
#include "model/node_remove.h"
#include "ncdu_fixture.h"
#include "scan/exclude_filter.h"
#include "scan/reader.h"
#include "scan_fixture.h"
#include "settings/exclude_settings.h"
#include "settings/options.h"

namespace {

// Builds small trees in a temporary directory, reads them under the global RunExclusions and
// checks which nodes come back marked excluded and that these add nothing to the sizes or the
// tally. ReadExcluding makes its filter from RunExclusions as it stands at the call, so a test
// sets the exclusions first. ExcludedPaths then turns the marked nodes into a set of paths, which
// two tests compare with what ncdu leaves out for the same patterns. The last test reads an
// excluded directory again and puts the result into the tree.
const std::string kSignature = "Signature: 8a477f597d28d172789f06886806bc55";

class ScanExcludeReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    SetDefaultOptions();
    // A fixed cluster size makes the expected occupancy independent of the file system that holds
    // the temporary directory: 5000 bytes take two clusters, 8192.
    Options.Cluster = ClusterKind::Fixed;
    Options.ClusterSize = 4096;
  }
  void TearDown() override {
    // RunExclusions is global and SetUp does not reset it, so patterns left here would reach the
    // next test.
    RunExclusions = {};
    ClearModel();
  }
  ScanTempDir tmp;
};

// The text goes in as given, without a newline added. ASSERT needs a void function and leaves only
// this helper, so the calling test goes on after a failure here.
void WriteTag(const std::string& dir, const std::string& text) {
  const int fd = open((dir + "/CACHEDIR.TAG").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << dir;
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
}

// A read of `path` into `top` under the run's exclusions, as the window's
// reads and the headless ones make it.
ReadResult ReadExcluding(const std::string& path, s_flinfo* top, unsigned threads = 0,
                         ReadTally* tally = nullptr) {
  // The filter is owned here until ReadDirectory has returned, since the read gets only a raw
  // pointer to it.
  const std::unique_ptr<ExcludeFilter> filter = RunExclusionFilter(path, top);
  return ReadDirectory(path, top, {}, threads, nullptr, tally, filter.get());
}

// The paths below `top` (read from `topPath`) that the read marked excluded.
std::set<std::string> ExcludedPaths(const s_flinfo* top, const std::string& topPath) {
  std::set<std::string> paths;
  // The walk starts after `top`, so a mark on `top` itself would not be reported.
  for (const s_flinfo* n = NextInSubtree(top, top); n != nullptr; n = NextInSubtree(n, top)) {
    if (!IsExcluded(n)) continue;
    std::string path(n->name());
    // Climbs to `top`, putting each parent's name in front: part.o becomes keep/part.o. The name
    // of `top` is left out because topPath stands for it.
    for (const s_flinfo* p = n->parent; p != top; p = p->parent) path = std::string(p->name()) + "/" + path;
    paths.insert(topPath + "/" + path);
  }
  return paths;
}

TEST_F(ScanExcludeReadTest, ExcludedEntriesAreListedWithNothingReadBelowThem) {
  for (const char* dir : {"keep", "build", "build/sub", "cache", "cache/inner", "notcache"})
    MakeDir(tmp / dir);
  WriteFile(tmp / "keep/data", 5000);
  WriteFile(tmp / "keep/part.o", 7000);
  WriteFile(tmp / "build/big", 9000);
  WriteFile(tmp / "build/sub/deeper", 100);
  WriteFile(tmp / "cache/blob", 20000);
  WriteTag(tmp / "cache", kSignature + "\n");
  WriteFile(tmp / "notcache/blob", 3000);
  // Has the tag's file name but another signature, so notcache must be read in full and the tag
  // itself counts as a file of 22 bytes.
  WriteTag(tmp / "notcache", "Signature: not the one");
  const int64_t wrongTag = 22;
  // No pattern matches cache; only its tag can exclude it, which the second value turns on.
  RunExclusions = {{"*.o", "build"}, true};

  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    s_flinfo* top = NewDirNode();
    ReadTally tally;
    ASSERT_EQ(ReadExcluding(tmp.path(), top, threads, &tally), ReadOk);
    EXPECT_EQ(ExcludedPaths(top, tmp.path()),
              (std::set<std::string>{tmp / "keep/part.o", tmp / "build", tmp / "cache"}));
    for (const char* name : {"build", "cache"}) {
      const s_flinfo* dir = FindChild(top, name);
      ASSERT_NE(dir, nullptr) << name;
      EXPECT_TRUE(IsDir(dir)) << name;
      EXPECT_EQ(dir->child(), nullptr) << name;
      EXPECT_EQ(dir->count(), 0) << name;
      EXPECT_EQ(dir->totsize(), 0) << name;
      EXPECT_EQ(dir->totclsize(), 0) << name;
      EXPECT_EQ(AllocatedBytes(dir), 0) << name;
    }
    const s_flinfo* part = FindChild(FindChild(top, "keep"), "part.o");
    ASSERT_NE(part, nullptr);
    // The node stays in the tree, but the 7000 bytes on disk must show up neither as size nor as
    // clusters.
    EXPECT_EQ(part->size, 0);
    EXPECT_EQ(ClusterOccupancy(part), 0);
    EXPECT_EQ(FindChild(top, "keep")->count(), 2) << "the excluded file keeps its line";

    EXPECT_EQ(top->totsize(), 5000 + 3000 + wrongTag);
    // In clusters: top, keep, data (5000 bytes take two), notcache, its blob and its tag, seven in
    // all or 28672 bytes.
    EXPECT_EQ(top->totclsize(), 4096 * (1 + 1 + 2 + 1 + 1 + 1));
    EXPECT_EQ(CountFiles(top), 3);
    EXPECT_EQ(CountDirs(top), 2);
    // The entries are keep, data, notcache, its blob and its tag: neither the top nor anything
    // excluded is tallied.
    EXPECT_EQ(tally.entries, 5u);
    EXPECT_EQ(tally.directories, 2u);
  }

  // Skips only the comparison with ncdu; the checks above have already run.
  if (!HaveTool("ncdu")) GTEST_SKIP() << "ncdu is not installed";
  s_flinfo* top = NewDirNode();
  ASSERT_EQ(ReadExcluding(tmp.path(), top), ReadOk);
  EXPECT_EQ(ExcludedPaths(top, tmp.path()),
            NcduExcluded("--exclude '*.o' --exclude build --exclude-caches", tmp.path(), "C"));
}

// Many patterns of every shape in one read, on several workers, in both
// locales: each directory's view of the patterns serves all its entries.
TEST_F(ScanExcludeReadTest, ManyPatternsInOneReadLeaveOutWhatNcduLeavesOut) {
  if (!HaveTool("ncdu")) GTEST_SKIP() << "ncdu is not installed";
  for (const char* dir :
       {"src", "src/node_modules", "src/node_modules/pkg", "app", "app/vendor", "app/vendor/lib", "w",
        "w/build-1", "w/cache", "w/cache/x", "w/Cache", "dist", "dist/sub", "target", "target/debug",
        "target/release", "d\xe9j\xe0", "d\xe9j\xe0/cache"})
    MakeDir(tmp / dir);
  for (const char* file :
       {"src/main.o", "src/main.c", "src/.x.swp", "src/node_modules/pkg/index.js", "app/vendor/lib/a.go",
        "w/build-1/out", "w/cache/x/y", "w/notes~", "w/a.bak", "w/ab.bak", "dist/app.js", "dist/sub/deep.js",
        "dist/app.css", "target/release/bin", "d\xe9j\xe0/cache/z", "d\xe9j\xe0/k.tmp"})
    MakeFile(tmp / file);
  const std::vector<std::string> patterns = {
      "node_modules", ".git",         "__pycache__",     "Thumbs.db",     "*.o",
      "*.pyc",        "*~",           "*.tmp",           "[._]*.sw[a-p]", "*/vendor/*",
      ".cache",       "target/debug", "/srv/backup/old", "/proc/*",       "build*",
      "cache/*",      "[Cc]ache",     "?.bak",           "dist/*.js",     ".Trash-*",
      "*[0-9]/out",   "d?j?/*"};
  std::string options;
  for (const std::string& p : patterns) options += " --exclude " + ShellQuoted(p);
  for (const char* locale : {"C", "C.UTF-8"}) {
    // The locale is set before the filter is built and ncdu gets the same one, so both judge names
    // such as d\xe9j\xe0, which is no valid UTF-8, under the same rules. A locale the system lacks
    // is passed over.
    if (std::setlocale(LC_ALL, locale) == nullptr) continue;
    RunExclusions = {patterns, false};
    const std::set<std::string> ncdu = NcduExcluded(options, tmp.path(), locale);
    for (unsigned threads : {1u, 4u}) {
      SCOPED_TRACE(std::string(locale) + ", threads " + std::to_string(threads));
      s_flinfo* top = NewDirNode();
      ASSERT_EQ(ReadExcluding(tmp.path(), top, threads), ReadOk);
      EXPECT_EQ(ExcludedPaths(top, tmp.path()), ncdu);
    }
  }
  std::setlocale(LC_ALL, "C");
}

// The patterns see the folders above the read's top, and a re-read of a
// directory sees the same paths as the whole read.
TEST_F(ScanExcludeReadTest, PatternsSeeTheAbsolutePathAboveTheTop) {
  MakeDir(tmp / "project");
  MakeDir(tmp / "project/out");
  WriteFile(tmp / "project/out/x", 10);
  // The last component of the temporary directory's path, so the pattern begins with a folder that
  // lies above `project`, the top of the second read, and can match there only if the filter sees
  // the absolute path.
  const std::string base = tmp.path().substr(tmp.path().rfind('/') + 1);
  RunExclusions = {{base + "/project/out"}, false};
  s_flinfo* whole = NewDirNode();
  ASSERT_EQ(ReadExcluding(tmp.path(), whole), ReadOk);
  EXPECT_EQ(ExcludedPaths(whole, tmp.path()), std::set<std::string>{tmp / "project/out"});
  s_flinfo* again = NewDirNode("project");
  ASSERT_EQ(ReadExcluding(tmp / "project", again), ReadOk);
  EXPECT_EQ(ExcludedPaths(again, tmp / "project"), std::set<std::string>{tmp / "project/out"});
  // This pattern matches the top of the read but not project/out, since a pattern must match to
  // the end of the path.
  RunExclusions = {{"project"}, false};
  s_flinfo* top = NewDirNode();
  ASSERT_EQ(ReadExcluding(tmp / "project", top), ReadOk);
  EXPECT_TRUE(ExcludedPaths(top, tmp / "project").empty()) << "the top itself is never left out";
  EXPECT_EQ(CountFiles(top), 1);
}

// Reading an excluded directory again, as the user asks for it, reads it:
// it is no longer left out, and the totals above it take it in.
TEST_F(ScanExcludeReadTest, ReadingAnExcludedDirectoryAgainTakesItIn) {
  MakeDir(tmp / "out");
  WriteFile(tmp / "out/x", 5000);
  RunExclusions = {{"out"}, false};
  s_flinfo* top = NewDirNode();
  ASSERT_EQ(ReadExcluding(tmp.path(), top), ReadOk);
  s_flinfo* out = FindChild(top, "out");
  ASSERT_TRUE(out != nullptr && IsExcluded(out));
  // The 5000 bytes of x are missing from the total, which shows that the first read did not go
  // into out.
  ASSERT_EQ(top->totsize(), 0);

  // Read into a separate node and without a filter, although RunExclusions still names out; the
  // tree does not change until ReplaceChildren.
  s_flinfo* fresh = NewDirNode("out");
  std::vector<LinkedNode> links;
  ASSERT_EQ(ReadDirectory(tmp / "out", fresh, {}, 0, &links), ReadOk);
  // `out` keeps its place in the tree and takes over the children of `fresh`; its mark goes, and
  // the totals of `top` rise from 0 to 5000 bytes.
  ReplaceChildren(out, fresh, links);
  EXPECT_FALSE(IsExcluded(out));
  EXPECT_EQ(out->count(), 1);
  EXPECT_EQ(top->totsize(), 5000);
  EXPECT_EQ(top->totclsize(), 4096 * 2 + 8192) << "top, out, x";
  EXPECT_EQ(CountFiles(top), 1);
  EXPECT_EQ(CountDirs(top), 1);
}

}  // namespace
