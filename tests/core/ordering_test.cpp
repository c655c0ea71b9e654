/*
 * Checks the order of listing entries, the name and extension keys, and the rule that shows or
 * hides a node. Most tests hang nodes directly under Root, set the global Options and then
 * compare, so each case has to set its options before the call. The base fixture resets model and
 * options around each of these tests. Expected results are exact values of -1, 0 and 1, not just
 * signs.
 */
#include "model/ordering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "node_builder.h"
#include "time_fixture.h"

namespace {

TEST(NameKeyTest, RaisesOnlyAsciiLowerCaseBytes) {
  EXPECT_EQ(NameKey("abc.Txt_z"), "ABC.TXT_Z");
  EXPECT_EQ(NameKey(""), "");
  // Byte by byte: the second byte of a double-byte character is mapped too,
  // and bytes of 0x80 and above pass unchanged.
  EXPECT_EQ(NameKey("\x82\x61\xe3\x81\xaf{`"), "\x82\x41\xe3\x81\xaf{`");
}

// A slash ends the scan, so "dir.d/file" has no extension, while a colon does not. A leading dot
// counts, which makes ".bashrc" all extension, and "name." yields the bare dot.
TEST(ExtensionOfTest, ScansBackToTheLastDot) {
  struct Case {
    const char *name, *extension;
  } cases[] = {
      {"README", ""}, {"x.BAT", ".BAT"},   {"archive.tar.gz", ".gz"}, {".bashrc", ".bashrc"},
      {"name.", "."}, {"a:b.txt", ".txt"}, {"dir.d/file", ""},        {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtensionOf(c.name), c.extension) << c.name;
  const std::string longExtension = "a." + std::string(300, 'x');
  // The dot and 300 letters make 301 bytes; the result is cut to 255.
  EXPECT_EQ(ExtensionOf(longExtension).size(), 255u);
}

// An instant at whole seconds from the Unix epoch; small numbers do, since the tests look at order
// alone.
FileInstant At(int64_t sec) { return FileInstant::FromUnix(sec, 0); }

class OrderingTest : public ModelTreeTest {
 protected:
  // Without a time the file keeps a default FileInstant, which counts as unknown and differs from
  // At(0).
  s_flinfo* File(const char* name, int64_t size, FileInstant mtime = {}) {
    s_flinfo* f = AddFile(&Root, name, size);
    f->set_mtime(mtime);
    return f;
  }
  // `contents` is set as the directory's total directly: it gets no children, and Root's total
  // does not grow. The time goes to ctime here, but to mtime in File.
  s_flinfo* Dir(const char* name, int64_t contents, FileInstant ctime = {}) {
    s_flinfo* d = AddDir(&Root, name);
    d->set_totsize(contents);
    d->set_ctime(ctime);
    return d;
  }
};

TEST_F(OrderingTest, CompareNodesFollowsTheOptions) {
  s_flinfo* dir1k = Dir("zdir", 1024, At(5));
  s_flinfo* file1m = File("afile", 1 << 20, At(9));
  s_flinfo* bTxt = File("b.txt", 100, At(7));
  s_flinfo* aTxtUpper = File("A.txt", 100, At(7));
  s_flinfo* abc = File("abc", 1, At(1));
  s_flinfo* abd = File("ABD", 2, At(2));
  s_flinfo* abcMixed = File("aBC", 3, At(3));
  s_flinfo* readme = File("README", 4, At(4));
  s_flinfo* bat = File("x.BAT", 5, At(5));
  s_flinfo* bTxtUpper = File("b.TXT", 6, At(6));
  s_flinfo* aTxt = File("a.txt", 7, At(7));
  s_flinfo* tarGz = File("archive.tar.gz", 8, At(8));
  // Names compare in upper case, where Z (0x5A) comes before the underscore (0x5F). In lower case
  // z (0x7A) would come after it and turn this pair round.
  s_flinfo* aZ = File("aZ", 1, At(1));
  s_flinfo* aUnderscore = File("a_b", 1, At(1));

  // In this table sort 1 is by name, 2 by size, 3 by time and 4 by extension; 5 acts like 2, and 0
  // and 9 act like 1. Example: b.txt and A.txt both have 100 bytes, so sort 2 goes on to the keys
  // B.TXT and A.TXT and returns 1.
  struct Case {
    const char* what;
    int32_t sort;
    bool dirFirst;
    s_flinfo *a, *b;
    int expected;
  } cases[] = {
      {"directories first beat size", 2, true, dir1k, file1m, -1},
      {"without dirs first the larger file leads", 2, false, dir1k, file1m, 1},
      {"dirs first under sort by name", 1, true, dir1k, abc, -1},
      {"equal sizes fall back to the name", 2, true, bTxt, aTxtUpper, 1},
      {"equal dates fall back to the name", 3, true, bTxt, aTxtUpper, 1},
      {"name ignores ASCII case", 1, true, abc, abd, -1},
      {"names equal but for case", 1, true, abc, abcMixed, 0},
      {"underscore after letters", 1, true, aZ, aUnderscore, -1},
      {"no extension first", 4, true, readme, bat, -1},
      {"same extension falls back to the name", 4, true, aTxt, bTxtUpper, -1},
      {"last extension only", 4, true, tarGz, aTxt, -1},
      {"oldest first", 3, true, abc, abd, -1},
      {"largest first", 2, true, abc, abd, 1},
      {"by change without a comparison: as by size", 5, true, abc, abd, 1},
      {"other sort values order by name", 9, true, abd, abc, 1},
      {"sort 0 orders by name", 0, false, dir1k, abc, 1},
  };
  for (const Case& c : cases) {
    Options.Sort = SortOrder{c.sort};
    Options.DirFirst = c.dirFirst;
    EXPECT_EQ(CompareNodes(c.a, c.b), c.expected) << c.what;
    // Swapping the arguments must negate the result, or a sort could get contradictory answers for
    // one pair.
    EXPECT_EQ(CompareNodes(c.b, c.a), -c.expected) << c.what << " (reversed)";
  }
  // A node must equal itself under each sort value, since std::sort requires that no element comes
  // before itself.
  for (int32_t sort : {1, 2, 3, 4, 5, 9})
    for (s_flinfo* n : {dir1k, file1m, readme}) {
      Options.Sort = SortOrder{sort};
      EXPECT_EQ(CompareNodes(n, n), 0) << sort;
    }
}

TEST_F(OrderingTest, SizeAndDateKeysFollowTheSizeAndTimeOptions) {
  // 5000 and 8000 bytes both fill two 4096-byte clusters: equal under cluster
  // occupancy, where the name decides.
  s_flinfo* small = File("a", 5000);
  s_flinfo* large = File("b", 8000);
  // Runs after both files are in the tree and before the comparison by occupancy.
  RecomputeOccupancy(&Root);
  Options.Sort = SortOrder::Size;
  Options.Size = SizeKind::File;
  // By file size 8000 leads 5000, so the small file comes second. By occupancy both are 8192, and
  // A before B reverses the result.
  EXPECT_EQ(CompareNodes(small, large), 1);
  Options.Size = SizeKind::Cluster;
  EXPECT_EQ(CompareNodes(small, large), -1);

  // The times are crossed so that the two kinds disagree: created gives 1 before 5, modified gives
  // 9 after 6.
  small->set_ctime(At(1));
  small->set_mtime(At(9));
  large->set_ctime(At(5));
  large->set_mtime(At(6));
  Options.Sort = SortOrder::Time;
  Options.FileTime = TimeKind::Created;
  EXPECT_EQ(CompareNodes(small, large), -1);
  Options.FileTime = TimeKind::Modified;
  EXPECT_EQ(CompareNodes(small, large), 1);
}

TEST_F(OrderingTest, DatesSortInTimeOrderAcross1900AndTheEpoch) {
  // Day counts run backwards within a day before 30 December 1899; times are
  // compared as instants, and none comes before every time.
  std::vector<s_flinfo*> nodes = {File("e1899", 1, UtcInstant(1899, 12, 29, 18)),
                                  File("m1800", 1, UtcInstant(1800, 1, 1, 6)),
                                  File("y2000", 1, UtcInstant(2000, 1, 1, 12)),
                                  File("m1899", 1, UtcInstant(1899, 12, 29, 6)),
                                  File("e1800", 1, UtcInstant(1800, 1, 1, 18)),
                                  File("d1899", 1, UtcInstant(1899, 12, 30, 18)),
                                  File("b1970", 1, UtcInstant(1969, 12, 31, 23, 59, 59, 999)),
                                  File("epoch", 1, At(0)),
                                  File("none", 1)};
  Options.Sort = SortOrder::Time;
  Options.FileTime = TimeKind::Modified;
  std::sort(nodes.begin(), nodes.end(), NodesBefore{});
  std::vector<std::string> names;
  for (const s_flinfo* n : nodes) names.push_back(NodeName(n));
  // Counted in days from 30 December 1899, 06:00 on the 29th is -1.25 and 18:00 is -1.75, so
  // comparing the counts would put the evening first. The list expects m1899 before e1899, and the
  // file without a time ahead of 1800 rather than at the epoch.
  EXPECT_EQ(names, (std::vector<std::string>{"none", "m1800", "e1800", "m1899", "e1899", "d1899", "b1970",
                                             "epoch", "y2000"}));
  // One instant: the name decides.
  EXPECT_EQ(CompareNodes(File("a", 1, At(7)), File("b", 1, At(7))), -1);
}

TEST_F(OrderingTest, SortedListingPutsDirectoriesFirstThenLargest) {
  std::vector<s_flinfo*> nodes = {File("small", 10), Dir("d", 5), File("big", 1000), Dir("e", 50)};
  // DirFirst is not set here; it is on by default, and SetUp restores the defaults. That is why
  // "d" with 5 bytes comes before "big" with 1000.
  Options.Sort = SortOrder::Size;
  std::sort(nodes.begin(), nodes.end(), NodesBefore{});
  std::vector<std::string> names;
  for (const s_flinfo* n : nodes) names.push_back(NodeName(n));
  EXPECT_EQ(names, (std::vector<std::string>{"e", "d", "big", "small"}));
}

TEST_F(OrderingTest, CompareBySizeIgnoresSortAndDirectoriesFirst) {
  s_flinfo* dir1k = Dir("dir", 1024);
  s_flinfo* file1m = File("file", 1 << 20);
  s_flinfo* b = File("b", 10);
  s_flinfo* a = File("A", 10);
  // Sort values other than size, with DirFirst on, would let the directory lead in CompareNodes.
  // Here the 1 MB file still comes before the 1 KB directory, and equal sizes go by name.
  for (int32_t sort : {1, 3, 4}) {
    Options.Sort = SortOrder{sort};
    Options.DirFirst = true;
    EXPECT_EQ(CompareBySize(dir1k, file1m), 1);
    EXPECT_EQ(CompareBySize(file1m, dir1k), -1);
    EXPECT_EQ(CompareBySize(b, a), 1);
    EXPECT_EQ(CompareBySize(a, a), 0);
  }
}

TEST_F(OrderingTest, IsShownFollowsShowAndTheSizeThreshold) {
  // The threshold is in units of 1024 bytes and must be exceeded: 10 means 10240, so 10240 is
  // hidden and 10241 shown.
  s_flinfo* exact = File("exact", 10'240);
  s_flinfo* above = File("above", 10'241);
  s_flinfo* emptyDir = Dir("empty", 0);
  s_flinfo* bigDir = Dir("big", 1 << 20);
  // Exactly 3,072,000,000 bytes, equal to its threshold and therefore hidden. In signed 32 bits
  // the product would wrap to a negative number and the file would show. The LL suffix keeps the
  // test's own multiplication in 64 bits.
  s_flinfo* huge = File("huge", 3'000'000LL * 1024);
  s_flinfo* zero = File("zero", 0);
  RecomputeOccupancy(&Root);

  // Size 1 compares the file size and 2 the occupancy: the empty directory has 0 bytes, but its
  // one cluster of 4096 exceeds a threshold of 1024. A threshold of -1 becomes -1024, which even
  // an empty file exceeds.
  struct Case {
    const char* what;
    int32_t show;
    bool fileAbove;
    int32_t aboveKb, size;
    s_flinfo* node;
    bool shown;
  } cases[] = {
      {"exactly the threshold is hidden", 1, true, 10, 1, exact, false},
      {"one byte over is shown", 1, true, 10, 1, above, true},
      {"an empty directory has size 0", 1, true, 10, 1, emptyDir, false},
      {"under occupancy it is one cluster", 1, true, 1, 2, emptyDir, true},
      {"directories are filtered by size too", 1, true, 2000, 1, bigDir, false},
      {"no threshold: all shown", 1, false, 10, 1, zero, true},
      {"the threshold does not overflow 32 bits", 1, true, 3'000'000, 1, huge, false},
      {"a negative threshold hides nothing", 1, true, -1, 1, zero, true},
      {"directories only hides files", 2, false, 10, 1, above, false},
      {"whatever the threshold says", 2, true, 0, 1, above, false},
      {"directories only keeps directories", 2, false, 10, 1, emptyDir, true},
      {"any Show but 1 hides files", 0, false, 10, 1, above, false},
  };
  for (const Case& c : cases) {
    Options.Show = ShowKind{c.show};
    Options.FileAbove = c.fileAbove;
    Options.FileAboveSize = c.aboveKb;
    Options.Size = SizeKind{c.size};
    EXPECT_EQ(IsShown(c.node), c.shown) << c.what;
  }
}

}  // namespace
