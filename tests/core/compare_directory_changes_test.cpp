// The changes the window shows for a listed directory: entries found by path
// and kind in the earlier read, new ones from 0, the signed texts, the
// entries gone since then and the order by change.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compare/change_listing.h"
#include "compare/comparison.h"
#include "earlier_read_fixture.h"
#include "node_builder.h"

namespace {

using DirectoryChangesTest = EarlierReadTest;

TEST_F(DirectoryChangesTest, EntriesMatchByPathAndKindAndNewOnesCountFromZero) {
  // Then: /grew 100, /same 7, /kind (a file), /d/inner 5, /gone 50.
  LoadEarlier(
      R"([1,2,{"timestamp":1767225600},[{"name":"/elsewhere"},{"name":"grew","asize":100},)"
      R"({"name":"same","asize":7},{"name":"kind","asize":3},[{"name":"d"},{"name":"inner","asize":5}],)"
      R"({"name":"gone","asize":50}]])");
  s_flinfo* grew = AddFile(&Root, "grew", 250);
  s_flinfo* same = AddFile(&Root, "same", 7);
  s_flinfo* kind = AddDir(&Root, "kind");  // a file then, a directory now
  s_flinfo* d = AddDir(&Root, "d");
  s_flinfo* inner = AddFile(d, "inner", 2);
  s_flinfo* added = AddFile(&Root, "new\xff", 9);

  const DirectoryChanges top(comparison_, &Root);
  struct Case {
    const s_flinfo* entry;
    std::optional<int64_t> earlier;
    int64_t change;
  };
  for (const Case& c : {Case{grew, 100, 150}, Case{same, 7, 0}, Case{kind, std::nullopt, 0},
                        Case{added, std::nullopt, 9}, Case{d, 5, -3}}) {
    SCOPED_TRACE(c.entry->name());
    EXPECT_EQ(top.EarlierSize(c.entry), c.earlier);
    EXPECT_EQ(top.Change(c.entry), c.change);
  }
  // The Root matches whatever its name was; the path lines above a listed
  // directory are found by path too.
  EXPECT_EQ(top.EarlierSize(&Root), 100 + 7 + 3 + 5 + 50);
  const DirectoryChanges below(comparison_, d);
  EXPECT_EQ(below.Change(inner), -3);
  EXPECT_EQ(below.EarlierSize(&Root), 165);
  EXPECT_EQ(comparison_.Timestamp(), 1767225600);
}

TEST_F(DirectoryChangesTest, TheIndexFindsEveryEntryAsAPathWalkDoes) {
  // Then: /d/{keep 1, kind (a dir), dup 1, dup 2 (a dir), p0 ... p19}, /moved/x,
  // /n\xff/y, /e/f/g/deep: d has entries enough to be indexed, the others are
  // searched one by one.
  std::string padding;
  for (int i = 0; i < 20; ++i) padding += R"(,{"name":"p)" + std::to_string(i) + R"(","asize":1})";
  LoadEarlier(R"([1,2,{},[{"name":"/r"},[{"name":"d"},{"name":"keep","asize":1},[{"name":"kind"}],)"
              R"({"name":"dup","asize":1},[{"name":"dup"}])" +
              padding +
              R"(],[{"name":"moved"},{"name":"x","asize":4}],)"
              "[{\"name\":\"n\\u00ff\"},{\"name\":\"y\",\"asize\":2}],"
              R"([{"name":"e"},[{"name":"f"},[{"name":"g"},{"name":"deep","asize":9}]]]]])");
  s_flinfo* d = AddDir(&Root, "d");
  AddFile(d, "keep", 3);
  AddFile(d, "kind", 3);  // a file now
  AddFile(d, "dup", 5);
  AddFile(d, "added", 5);
  for (int i = 0; i < 19; ++i) AddFile(d, "p" + std::to_string(i), 1);
  s_flinfo* renamed = AddDir(&Root, "renamed");
  AddFile(renamed, "x", 4);
  s_flinfo* bytes = AddDir(&Root, "n\xff");  // another name than "ÿ" in UTF-8
  AddFile(bytes, "y", 2);
  s_flinfo* deep = AddDir(AddDir(AddDir(&Root, "e"), "f"), "g");
  AddFile(deep, "deep", 9);

  EarlierIndex index(comparison_);
  // Deepest first, so that the index gathers the directories above on its way.
  std::vector<const s_flinfo*> nodes;
  for (const s_flinfo* n = &Root; n != nullptr; n = NextInSubtree(n, &Root)) nodes.push_back(n);
  std::reverse(nodes.begin(), nodes.end());
  int found = 0;
  for (const s_flinfo* n : nodes) {
    SCOPED_TRACE(n->name());
    EXPECT_EQ(index.EarlierOf(n), comparison_.EarlierOf(n));
    found += index.EarlierOf(n) != nullptr;
  }
  // The Root, d, keep, dup (the first of the name), p0 ... p18, e, f, g and deep.
  EXPECT_EQ(found, 8 + 19);
  comparison_.End();
  EXPECT_EQ(EarlierIndex(comparison_).EarlierOf(d), nullptr);
}

TEST_F(DirectoryChangesTest, AFailedLoadKeepsTheComparisonThatWasOn) {
  LoadEarlier(R"([1,2,{},[{"name":"/r"},{"name":"a","asize":1}]])");
  EXPECT_NE(comparison_.Load("/nonexistent/earlier.json").result, ImportResult::Ok);
  EXPECT_TRUE(comparison_.Active());
  comparison_.End();
  EXPECT_FALSE(comparison_.Active());
  EXPECT_EQ(comparison_.EarlierOf(&Root), nullptr);
}

std::vector<std::string> NamesOf(const std::vector<const s_flinfo*>& nodes) {
  std::vector<std::string> names;
  for (const s_flinfo* n : nodes) names.emplace_back(n->name());
  return names;
}

TEST_F(DirectoryChangesTest, GoneEntriesAreWhatTheEarlierDirectoryHadOfAnotherNameOrKind) {
  // Then: /big 900, /small 10, /kind (a file), /old/ (a directory with 60),
  // /kept/x 5 and /kept/went 70, and two entries of one name.
  LoadEarlier(R"([1,2,{},[{"name":"/then"},{"name":"small","asize":10},{"name":"big","asize":900},)"
              R"({"name":"kind","asize":3},[{"name":"old"},{"name":"o","asize":60}],)"
              R"([{"name":"kept"},{"name":"x","asize":5},{"name":"went","asize":70}],)"
              R"({"name":"twice","asize":1},{"name":"twice","asize":2}]])");
  AddDir(&Root, "kind");  // a directory now: the file of that name is gone
  s_flinfo* kept = AddDir(&Root, "kept");
  AddFile(kept, "x", 5);
  AddFile(&Root, "twice", 1);
  AddFile(&Root, "new", 4);

  // Directories first, then the largest, as the listing orders them.
  Options.Sort = SortOrder::Size;
  EXPECT_EQ(NamesOf(GoneEntries(comparison_, &Root)),
            (std::vector<std::string>{"old", "big", "small", "kind"}));
  EXPECT_EQ(NamesOf(GoneEntries(comparison_, kept)), (std::vector<std::string>{"went"}));
  Options.Sort = SortOrder::Name;
  Options.DirFirst = false;
  EXPECT_EQ(NamesOf(GoneEntries(comparison_, &Root)),
            (std::vector<std::string>{"big", "kind", "old", "small"}));
  // The listing rules hide gone files as they hide present ones.
  Options.Show = ShowKind::DirectoriesOnly;
  EXPECT_EQ(NamesOf(GoneEntries(comparison_, &Root)), (std::vector<std::string>{"old"}));
  // A directory the earlier read lacked has nothing gone; nor has any
  // directory once the comparison ends.
  EXPECT_TRUE(GoneEntries(comparison_, AddDir(&Root, "fresh")).empty());
  comparison_.End();
  EXPECT_TRUE(GoneEntries(comparison_, &Root).empty());
}

TEST_F(DirectoryChangesTest, TheOrderByChangeTakesTheLargestChangeEitherWayFirst) {
  s_flinfo* dirA = AddDir(&Root, "dirA");
  s_flinfo* dirB = AddDir(&Root, "dirB");
  s_flinfo* fileA = AddFile(&Root, "a", 10);
  s_flinfo* fileB = AddFile(&Root, "b", 20);
  struct Case {
    const char* what;
    bool dirFirst;
    ChangedEntry x, y;
    bool xFirst;
  } cases[] = {
      {"a larger shrinkage before a smaller growth", true, {fileA, -500}, {fileB, 400}, true},
      {"growth before a shrinkage as large", true, {fileA, -400}, {fileB, 400}, false},
      {"directories first when the rules say so", true, {fileA, 900}, {dirA, 1}, false},
      {"otherwise by the change alone", false, {fileA, 900}, {dirA, 1}, true},
      {"an equal change falls back to the size", true, {fileA, 7}, {fileB, 7}, false},
      {"and unchanged directories to the name", true, {dirB, 0}, {dirA, 0}, false},
  };
  Options.Sort = SortOrder::Change;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options.DirFirst = c.dirFirst;
    EXPECT_EQ(ChangeBefore(c.x, c.y), c.xFirst);
    EXPECT_EQ(ChangeBefore(c.y, c.x), !c.xFirst);
    EXPECT_FALSE(ChangeBefore(c.x, c.x));
  }
}

TEST(ChangeTextTest, SignedAndGrouped) {
  EXPECT_EQ(ChangeText(0), "0");
  EXPECT_EQ(ChangeText(1234567), "+1,234,567");
  EXPECT_EQ(ChangeText(-1234567), "\u22121,234,567");
  EXPECT_EQ(ChangeText(INT64_MAX), "+9,223,372,036,854,775,807");
  EXPECT_EQ(ChangeText(-INT64_MAX), "\u22129,223,372,036,854,775,807");
}

}  // namespace
