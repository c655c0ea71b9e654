/*
 * Builds small trees in memory and checks what the searches over them return: the largest files,
 * the files grouped by extension, the names that match a pattern, and the path between two nodes.
 * The fixtures share the global Root and Options, so each test first adds its nodes, then settles
 * the hard links with CountLinks, and only then asks for a ranking. Rankings are compared as lists
 * of names in order, together with a count and a byte sum that cover more than the entries listed.
 * Hard links, ties, odd bytes in names and empty results run through the cases, because there two
 * plausible implementations would differ.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "discover/file_kinds.h"
#include "discover/file_ranking.h"
#include "discover/file_set.h"
#include "discover/name_search.h"
#include "model/hard_links.h"
#include "model/node.h"
#include "model/ordering.h"
#include "node_builder.h"

namespace {

using Names = std::vector<std::string>;

// Keeps the order of the entries, so a comparison with the result checks the ranking as well as
// the choice of files.
Names NamesOf(const Ranking& r) {
  Names names;
  for (const s_flinfo* n : r.entries) names.emplace_back(n->name());
  return names;
}

class DiscoverTest : public ModelTreeTest {
 protected:
  // Links registered as the reader registers them once a read is complete.
  s_flinfo* Link(s_flinfo* dir, std::string_view name, uint64_t inode, int64_t size) {
    // The node goes into the tree at once, but the link is only noted here: until CountLinks has
    // run, nothing ties two names of one inode together. The device is fixed at 1, so within a
    // test equal inode numbers mean the same file.
    s_flinfo* f = AddFile(dir, name, size);
    links_.push_back({1, inode, f});
    return f;
  }
  // Call it after the last Link of a test, since it works on the whole list gathered so far.
  void CountLinks() { CountLinksOnce(links_); }

  std::vector<LinkedNode> links_;
};

// /
//   a/  big.iso 500, Same.txt 100, same.txt 100, sparse 10000 (nothing allocated)
//   b/  x 100, first 300 (inode 7)
//   c/  second 300 (inode 7), zero 0, sym 20 (a symbolic link), empty/
class LargestFilesTest : public DiscoverTest {
 protected:
  void SetUp() override {
    DiscoverTest::SetUp();
    a = AddDir(&Root, "a");
    b = AddDir(&Root, "b");
    c = AddDir(&Root, "c");
    AddFile(a, "big.iso", 500);
    AddFile(a, "Same.txt", 100);
    AddFile(a, "same.txt", 100);
    // Its size of 10000 puts it first by size, while its allocation of 0 puts it behind each file
    // with a cluster. The two size options therefore give visibly different rankings.
    SetAllocated(AddFile(a, "sparse", 10000), 0);
    AddFile(b, "x", 100);
    Link(b, "first", 7, 300);
    Link(c, "second", 7, 300);
    AddFile(c, "zero", 0);
    AddFile(c, "sym", 20)->attr = kAttrSymlink;
    AddDir(c, "empty");
    // The links are settled before the totals are recomputed, so that inode 7 enters Root's totals
    // with 300 bytes, not 600.
    CountLinks();
    RecomputeOccupancy(&Root);
  }
  s_flinfo *a, *b, *c;
};

TEST_F(LargestFilesTest, LargestFirstTiesByNameThenTreeOrderEachLinkOnce) {
  // The limit is above the number of files, so the whole order shows. Nine names stand in the
  // tree, but "first" and "second" share inode 7, which leaves eight files. The three files of 100
  // bytes are ordered by name, and Same.txt precedes same.txt as it does in the tree.
  const Ranking all = LargestFiles(&Root, 100);
  EXPECT_EQ(NamesOf(all), (Names{"sparse", "big.iso", "first", "Same.txt", "same.txt", "x", "sym", "zero"}));
  EXPECT_EQ(all.count, 8);
  EXPECT_EQ(all.bytes, 10000 + 500 + 300 + 100 + 100 + 100 + 20 + 0);

  const Ranking three = LargestFiles(&Root, 3);
  EXPECT_EQ(NamesOf(three), (Names{"sparse", "big.iso", "first"}));
  EXPECT_EQ(three.count, 8) << "the count and bytes cover every file, not only those listed";
  EXPECT_EQ(three.bytes, all.bytes);

  // A limit of zero lists nothing, yet the walk still counts the eight files.
  const Ranking none = LargestFiles(&Root, 0);
  EXPECT_TRUE(none.entries.empty());
  EXPECT_EQ(none.count, 8);
}

TEST_F(LargestFilesTest, BelowADirectoryALinkIsListedUnderTheFirstNameThere) {
  // From the Root inode 7 is listed as "first", in b. Below c that name is out of reach, so
  // "second" stands for the inode, and the bytes are 300 + 20 + 0 = 320, the same as c's own
  // total.
  EXPECT_EQ(NamesOf(LargestFiles(c, 10)), (Names{"second", "sym", "zero"}));
  EXPECT_EQ(LargestFiles(c, 10).bytes, c->totsize());
  EXPECT_TRUE(LargestFiles(c->child(), 10).entries.empty()) << "a file has nothing below it";
}

TEST_F(LargestFilesTest, SizesFollowTheSizeOption) {
  // The option is set before the recomputation, so that the totals compared below are taken under
  // the same kind of size as the ranking.
  Options.Size = SizeKind::Cluster;
  RecomputeOccupancy(&Root);
  // With every small file at 4096 bytes the sizes are tied, and the names decide: big.iso, then
  // first. The five clusters subtracted below are those of Root, a, b, c and empty.
  const Ranking r = LargestFiles(&Root, 2);
  // Every file of 1 to 4096 bytes takes one cluster; the sparse file none.
  EXPECT_EQ(NamesOf(r), (Names{"big.iso", "first"}));
  EXPECT_EQ(r.bytes, Root.totclsize() - 5 * 4096) << "the directories' own clusters are no file's";
}

TEST_F(DiscoverTest, TheBoundedRankingAgreesWithASortOfEverything) {
  // A fixed seed repeats the same sequence of numbers on every run, so a failure can be
  // reproduced.
  std::mt19937 random(7);
  s_flinfo* d = AddDir(&Root, "d");
  for (int i = 0; i < 3000; ++i) {
    // Every hundredth file goes into a subdirectory of its own, 30 in all, so the walk has to
    // leave and re-enter d between files of equal rank.
    s_flinfo* dir = i % 100 == 0 ? AddDir(d, "sub" + std::to_string(i)) : d;
    // Few distinct sizes and names: many ties.
    AddFile(dir, "f" + std::to_string(random() % 50), int64_t(random() % 40));
  }
  std::vector<const s_flinfo*> files;
  uint64_t order = 0;
  std::vector<std::pair<const s_flinfo*, uint64_t>> ordered;
  // The files are gathered in the order of the walk, which is the last tie-break the ranking has
  // to honour.
  ForEachFile(&Root, [&](const s_flinfo* f) { ordered.emplace_back(f, order++); });
  // 50 names and 40 sizes make at most 2000 pairs for 3000 files, so some files tie on both. The
  // sort has to be stable: it leaves those in walk order, where an ordinary sort could swap them.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& x, const auto& y) {
    if (NodeSize(x.first) != NodeSize(y.first)) return NodeSize(x.first) > NodeSize(y.first);
    return CompareNameKeys(x.first->name(), y.first->name()) < 0;
  });
  // The limits run from a single entry over the exact number of files to more than there are; for
  // 5000 the expected list stops at 3000.
  for (size_t limit : {size_t{1}, size_t{10}, size_t{777}, size_t{3000}, size_t{5000}}) {
    const Ranking r = LargestFiles(&Root, limit);
    std::vector<const s_flinfo*> expected;
    for (size_t i = 0; i < std::min(limit, ordered.size()); ++i) expected.push_back(ordered[i].first);
    // Nodes are compared, not names, so two files of equal name and size in the wrong order are
    // noticed.
    EXPECT_EQ(r.entries, expected) << "limit " << limit;
  }
}

TEST(DiscoverPaths, APathBelowADirectoryJoinsTheNamesBetween) {
  NodeArena arena;
  s_flinfo* top = NewNode(arena, "top", true);
  s_flinfo* sub = NewNode(arena, "s\xff", true);
  s_flinfo* file = NewNode(arena, "f", false);
  AppendChild(top, sub);
  AppendChild(sub, file);
  // The name of the top is left out, there is no leading slash, and the byte that is not UTF-8
  // comes through unchanged. Asked about the top itself, the path is empty.
  EXPECT_EQ(PathBelow(file, top), "s\xff/f");
  EXPECT_EQ(PathBelow(sub, top), "s\xff");
  EXPECT_EQ(PathBelow(top, top), "");
}

TEST_F(DiscoverTest, KindsGroupByTheExtensionWithAsciiLettersFolded) {
  s_flinfo* d = AddDir(&Root, "d");
  AddFile(d, "a.JPG", 10);
  AddFile(d, "b.jpg", 20);
  AddFile(d, "README", 5);
  AddFile(d, "Makefile", 5);
  AddFile(d, "trailing.", 7);
  AddFile(d, "x.tar.gz", 30);
  // The leading dot counts as the start of an extension, so the whole name becomes the kind.
  AddFile(d, ".bashrc", 3);
  AddFile(d, "caf\xc3\xa9.\xe9T", 2);  // an extension that is not UTF-8
  AddFile(d, "old.\xe9t", 2);
  AddFile(d, "other.\xc9T", 1);  // another byte: another kind
  // Two names of inode 9 make one file of kind .bin with 40 bytes, shown under the name met first.
  Link(d, "one.bin", 9, 40);
  Link(AddDir(d, "s"), "two.bin", 9, 40);
  AddDir(d, "dir.d");
  CountLinks();

  const KindTable t = CountKinds(&Root);
  struct Row {
    std::string extension;
    int64_t count, bytes;
    std::string largest;
  };
  std::vector<Row> rows;
  for (const FileKind& k : t.kinds)
    rows.push_back({k.extension, k.count, k.bytes, std::string(k.largest->name())});
  // Kinds are ordered by bytes, largest first. .gz and .jpg both hold 30 bytes and follow by
  // extension, although .jpg has more files. Within a kind the largest file is shown, and a tie
  // goes by name: Makefile before README at 5 bytes each. No extension and a bare trailing dot are
  // two separate kinds.
  const std::vector<Row> expected = {
      {".bin", 1, 40, "one.bin"},   {".gz", 1, 30, "x.tar.gz"},      {".jpg", 2, 30, "b.jpg"},
      {"", 2, 10, "Makefile"},      {".", 1, 7, "trailing."},        {".\xe9t", 2, 4, "caf\xc3\xa9.\xe9T"},
      {".bashrc", 1, 3, ".bashrc"}, {".\xc9t", 1, 1, "other.\xc9T"},
  };
  // An assertion, because the loop below indexes both lists by the length of the first.
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].extension, expected[i].extension);
    EXPECT_EQ(rows[i].count, expected[i].count);
    EXPECT_EQ(rows[i].bytes, expected[i].bytes);
    EXPECT_EQ(rows[i].largest, expected[i].largest);
  }
  EXPECT_EQ(t.count, 11);
  EXPECT_EQ(t.bytes, 40 + 30 + 30 + 10 + 7 + 4 + 3 + 1);
  EXPECT_EQ(t.bytes, Root.totsize()) << "every file once, as the totals count it";
  // 40 of 125 bytes is 32 percent. A total of zero gives 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(SharePercent(40, t.bytes), 100.0 * 40 / 125);
  EXPECT_EQ(SharePercent(1, 0), 0.0);

  EXPECT_EQ(NamesOf(LargestOfKind(&Root, ".jpg", 10)), (Names{"b.jpg", "a.JPG"}));
  EXPECT_EQ(NamesOf(LargestOfKind(&Root, "", 10)), (Names{"Makefile", "README"}));
  EXPECT_TRUE(LargestOfKind(&Root, ".d", 10).entries.empty()) << "directories are no kind";
  // Only the part after the last dot makes the kind, folded to lower case.
  EXPECT_EQ(KindOf("A.TaR.Gz"), ".gz");
}

// A pattern without wildcards matches anywhere in the name, while one with them has to cover the
// name from end to end. That is why "iso" finds Big.ISO but "*.iso" rejects a.iso.bak.
TEST(DiscoverNamePattern, PartsAndGlobsMatchTheNamesBytes) {
  struct Case {
    const char* pattern;
    bool matchCase;
    const char* name;
    bool matches;
  };
  // Some literals are split in two because a hex escape takes in every hex digit that follows, and
  // a "c" or "b" would become part of the byte. "?" takes one whole character: three bytes if they
  // decode together, a single byte if they don't. A "]" right after the opening bracket belongs to
  // the set, and a bracket never closed stands for itself. The pattern with many stars can't
  // match, and trying every split of the name between them would take very long.
  const Case cases[] = {
      // A part of the name.
      {"iso", false, "Big.ISO", true},
      {"iso", true, "Big.ISO", false},
      {"g.I", true, "Big.ISO", true},
      {"", false, "anything", true},
      {"caf\xc3\xa9", false, "un caf\xc3\xa9 noir", true},
      {"\xc3\xa9", true, "\xc3\x89", false},
      {"\xff", true, "a\xff", true},
      // A glob takes the whole name.
      {"*.iso", false, "a.ISO", true},
      {"*.iso", false, "a.iso.bak", false},
      {"*", true, "x", true},
      {"a?c", true, "abc", true},
      {"a?c", true,
       "a\xe6\x97\xa5"
       "c",
       true},  // one character of three bytes
      {"a??c", true,
       "a\xe6\x97\xa5"
       "c",
       false},
      {"a?b", true,
       "a\xff\xfe"
       "b",
       false},  // two bytes that start no character
      {"a??b", true,
       "a\xff\xfe"
       "b",
       true},
      {"*\xff*", true, "x\xffy", true},
      {"[ab]*", true, "bcd", true},
      {"[!ab]*", true, "bcd", false},
      {"[^ab]*", true, "cd", true},
      {"[a-c]x", true, "bx", true},
      {"[a-c]x", true, "dx", false},
      {"[A-C]x", false, "bX", true},
      {"[]]", true, "]", true},
      {"[\xe6\x97\xa5\xe6\x9c\xac]*", true, "\xe6\x9c\xac.txt", true},
      {"\\*x", true, "*x", true},
      {"\\*x", true, "ax", false},
      {"[abc", true, "[abc", true},
      {"*a*a*a*a*a*a*c", true, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", false},
      {"*.tar.gz", false, "x.TAR.GZ", true},
      {"*.t?t", true, "a.txt", true},
      {"*ab", true, "b", false},
      {"a*b*c", true, "abxbc", true},
      {"a*b*c", true, "abxbd", false},
      {"*[ab]", true, "xyzb", true},
      {"x*", true, "x", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamePattern(c.pattern, c.matchCase).Matches(c.name), c.matches)
        << '"' << c.pattern << "\" " << (c.matchCase ? "with" : "without") << " case against \"" << c.name
        << '"';
  }
  EXPECT_TRUE(NamePattern("*.iso", true).IsGlob());
  EXPECT_FALSE(NamePattern("iso", true).IsGlob());
}

TEST(DiscoverNamePattern, WithoutCaseEveryCharacterThatDecodesIsFoldedAndOtherBytesStayBytes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // A lone byte 0xE9 is not the character é, which is stored as 0xC3 0xA9, so the pattern "*\xe9"
  // must not match it. In the range from а to я, the capital Я is found because it folds to я, the
  // upper end.
  const Case cases[] = {
      {"\xc3\xa4", "\xc3\x84rger", true},                    // ä in Ärger
      {"\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89.txt", true},  // été in ÉTÉ.txt
      {"\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82", "\xce\x9b\xce\x8c\xce\x93\xce\x9f\xce\xa3",
       true},  // λόγος, ΛΌΓΟΣ: final sigma
      {"\xd0\xbc\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0",
       "\xd0\x9c\xd0\x9e\xd0\xa1\xd0\x9a\xd0\x92\xd0\x90.zip", true},  // москва
      {"\xef\xbd\x8c", "\xef\xbc\xac\xef\xbd\x81\xef\xbd\x94\xef\xbd\x89\xef\xbd\x8e",
       true},                            // ｌ in Ｌａｔｉｎ
      {"\xef\xbd\x8c", "Latin", false},  // full width is not ASCII
      {"k", "\xe2\x84\xaa", true},       // the Kelvin sign
      {"\xe2\x84\xaa", "K", true},
      {"i", "\xc4\xb0stanbul", true},  // İ folds to one byte
      {"stan", "\xc4\xb0STANBUL", true},
      {"ab\xc3\xa4",
       "\xff\xfe"
       "AB\xc3\x84",
       true},                         // bytes that are no UTF-8 around
      {"caf", "CAF\xc9", true},       // Latin-1 bytes: ASCII still folds
      {"caf\xe9", "CAF\xc9", false},  // but a lone byte is only itself
      {"\xc9", "\xc9", true},
      // Globs fold the same way, one character for each "?".
      {"*.\xcf\x84\xcf\x87\xcf\x84", "\xce\xb1.\xce\xa4\xce\xa7\xce\xa4", true},  // *.τχτ, α.ΤΧΤ
      {"?stanbul", "\xc4\xb0STANBUL", true},
      {"[\xd0\xb0-\xd1\x8f]*", "\xd0\xaf.txt", true},  // [а-я]* takes Я
      {"*\xc9", "caf\xc9", true},                      // a lone byte is a character
      {"*\xe9", "CAF\xc9", false},
      {"*\xe9", "caf\xc3\xa9", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamePattern(c.pattern, false).Matches(c.name), c.matches)
        << "\"" << c.pattern << "\" without case against \"" << c.name << '"';
  }
}

TEST_F(DiscoverTest, ASearchFindsDirectoriesAndFilesAndCountsEachByteOnce) {
  s_flinfo* backup = AddDir(&Root, "backup");
  AddFile(backup, "backup.tar", 700);
  AddFile(backup, "notes", 50);
  s_flinfo* other = AddDir(&Root, "other");
  AddFile(other, "old-backup.zip", 200);
  AddFile(other, "photo.png", 10);
  Link(backup, "x1", 5, 80);
  Link(other, "picture.png", 5, 80);
  CountLinks();

  // The directory holds 700 + 50 + 80 = 830 bytes and comes first. backup.tar gets an entry and is
  // counted, but its 700 bytes are already in those 830, so the sum is 830 + 200 = 1030.
  const Ranking r = SearchNames(&Root, NamePattern("BACKUP", false), 10);
  EXPECT_EQ(NamesOf(r), (Names{"backup", "backup.tar", "old-backup.zip"}));
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.bytes, backup->totsize() + 200) << "backup.tar is inside the directory backup";

  // The link's first name does not match: it is found under the one that does.
  const Ranking png = SearchNames(&Root, NamePattern("*.png", true), 10);
  EXPECT_EQ(NamesOf(png), (Names{"picture.png", "photo.png"}));
  EXPECT_EQ(png.bytes, 90);
  // Both names of inode 5 match this time, x1 and picture.png. The inode is listed once, under x1,
  // the earlier name in the tree.
  const Ranking links = SearchNames(&Root, NamePattern("[px]*", true), 10);
  EXPECT_EQ(NamesOf(links), (Names{"x1", "photo.png"})) << "one inode, one line";
  EXPECT_EQ(SearchNames(backup, NamePattern("backup", true), 10).count, 1)
      << "the top itself is not searched";
}

}  // namespace
