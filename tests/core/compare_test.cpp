/*
 * Checks the comparison of two reads: an earlier export loaded into a SeparateRead, and a present
 * one held by the global model. Most tests write both as short export texts, load them through the
 * fixture and compare the resulting change list as lines of text. One test reads a real folder
 * against an export made by ncdu, and the last one formats a hand-made list without loading
 * anything. The size option is global and is consulted when changes are listed, so a test can
 * switch it between two listings of the same reads.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compare/change_list.h"
#include "compare/change_report.h"
#include "export/ncdu_json_import.h"
#include "model/hard_links.h"
#include "model/node.h"
#include "ncdu_fixture.h"
#include "scan/reader.h"
#include "settings/options.h"

namespace {

// Puts the text into an anonymous file in memory, because the import works on a descriptor. If
// none can be had, the outcome is a FileError carrying errno, and `read` is left as it was.
ImportOutcome ImportApart(const std::string& bytes, SeparateRead& read) {
  const int fd = memfd_create("earlier", MFD_CLOEXEC);
  if (fd < 0) return {ImportResult::FileError, errno, 0, {}};
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  // Writing has moved the offset to the end, so without this step the import would start behind
  // the text.
  lseek(fd, 0, SEEK_SET);
  const ImportOutcome outcome = ImportNcduJsonApart(fd, read);
  close(fd);
  return outcome;
}

// An export of one root holding `items` (the text of its entries).
std::string Export(const std::string& rootName, const std::string& items) {
  // The root has size 0 itself, so totals are the sum of the entries given. `items` goes in
  // unescaped, which lets a test place bytes that are not UTF-8 in a name. The comma is added only
  // when there are items, as an empty entry would not be valid JSON.
  return R"([1,2,{"progname":"t","timestamp":1767225600},[{"name":")" + rootName +
         R"(","asize":0,"dsize":0})" + (items.empty() ? "" : "," + items) + "]]";
}

std::string StateName(ChangeState s) {
  switch (s) {
    case ChangeState::Changed: return "changed";
    case ChangeState::New: return "new";
    case ChangeState::Gone: return "gone";
    case ChangeState::Replaced: return "replaced";
  }
  return "?";
}

// One line for an entry, in the list's order: state, path, earlier size, present size, change. A
// file of 100 bytes that went away reads "gone /srv/d/old.txt 100 0 -100"; the paths of
// directories end in a slash.
std::vector<std::string> Lines(const ChangeList& list) {
  std::vector<std::string> lines;
  for (const EntryChange& c : list.entries)
    lines.push_back(StateName(c.state) + " " + c.path + " " + std::to_string(c.earlier) + " " +
                    std::to_string(c.present) + " " + std::to_string(c.change));
  return lines;
}

class CompareTest : public NcduModelTest {
 protected:
  // Loads the earlier export apart and the present one into the Root.
  void Load(const std::string& earlierText, const std::string& presentText) {
    // The earlier read goes into earlier_ and the present one into the Root, so the two never
    // share a tree. A failed assertion leaves this function but not the calling test, which goes
    // on to its own checks.
    const ImportOutcome e = ImportApart(earlierText, earlier_);
    ASSERT_EQ(e.result, ImportResult::Ok) << ImportFailureText(e);
    const ImportOutcome p = ImportText(presentText);
    ASSERT_EQ(p.result, ImportResult::Ok) << ImportFailureText(p);
  }
  // With the minimum of 0 a new or gone entry is listed even if its size is 0; entries equal in
  // both reads are left out regardless.
  ChangeList Changes(int64_t minChange = 0) { return ListChanges(earlier_.root, Root, minChange); }

  SeparateRead earlier_;
};

TEST_F(CompareTest, MatchesEntriesByTheirPathBelowTheRoot) {
  struct Case {
    const char* what;
    std::string earlier, present;  // the root's entries
    // Ordered by the size of the change whatever its sign, and by path where changes are equal. In
    // the case of added and removed directories the root goes from 1 + 30 + 7 = 38 to 1 + 50 + 0 =
    // 51. Its 13 therefore stands after the 30 of w1 and before the 7 of w2, and the empty file e
    // comes last.
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"unchanged",
       R"({"name":"a","asize":10},[{"name":"d"},{"name":"b","asize":5}])",
       R"([{"name":"d"},{"name":"b","asize":5}],{"name":"a","asize":10})",
       {}},
      {"renamed: gone under the old name, new under the new one",
       R"([{"name":"d"},{"name":"old.txt","asize":100}])",
       R"([{"name":"d"},{"name":"new.txt","asize":100}])",
       {"new /srv/d/new.txt 0 100 100", "gone /srv/d/old.txt 100 0 -100"}},
      {"added and removed, directories with everything in them",
       R"({"name":"keep","asize":1},[{"name":"went"},{"name":"w1","asize":30},[{"name":"w2"},{"name":"w3","asize":7}]])",
       R"({"name":"keep","asize":1},[{"name":"came"},{"name":"c1","asize":50}],{"name":"e","asize":0})",
       {"new /srv/came/ 0 50 50", "new /srv/came/c1 0 50 50", "gone /srv/went/ 37 0 -37",
        "gone /srv/went/w1 30 0 -30", "changed /srv/ 38 51 13", "gone /srv/went/w2/ 7 0 -7",
        "gone /srv/went/w2/w3 7 0 -7", "new /srv/e 0 0 0"}},
      {"grown and shrunk, the totals above following",
       R"([{"name":"d"},{"name":"grow","asize":100},{"name":"shrink","asize":500}])",
       R"([{"name":"d"},{"name":"grow","asize":350},{"name":"shrink","asize":200}])",
       {"changed /srv/d/shrink 500 200 -300", "changed /srv/d/grow 100 350 250", "changed /srv/ 600 550 -50",
        "changed /srv/d/ 600 550 -50"}},
      {"replaced by another kind (a symbolic link where a file was is none: exports may lack modes)",
       R"({"name":"x","asize":10},[{"name":"y"},{"name":"in","asize":4}],{"name":"z","asize":3})",
       R"([{"name":"x"},{"name":"x1","asize":30}],{"name":"y","asize":4},{"name":"z","asize":3,"mode":41471})",
       {"new /srv/x/x1 0 30 30", "changed /srv/ 17 37 20", "replaced /srv/x/ 10 30 20",
        "gone /srv/y/in 4 0 -4", "replaced /srv/y 4 4 0"}},
      {"names as bytes, not UTF-8 and almost alike",
       "{\"name\":\"caf\xe9\",\"asize\":1},{\"name\":\"\xff\",\"asize\":2},{\"name\":\"cafe\",\"asize\":3}",
       "{\"name\":\"caf\xe9\",\"asize\":1},{\"name\":\"\xff\",\"asize\":9},{\"name\":\"Cafe\",\"asize\":3}",
       {"changed /srv/ 6 13 7", "changed /srv/\xff 2 9 7", "new /srv/Cafe 0 3 3", "gone /srv/cafe 3 0 -3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so the present tree of the previous case has to go first.
    ClearModel();
    Load(Export("/srv", c.earlier), Export("/srv", c.present));
    EXPECT_EQ(Lines(Changes()), c.expected);
  }
}

TEST_F(CompareTest, MatchesAnEarlierRootOfAnotherName) {
  Load(Export("/home/backup/srv", R"([{"name":"d"},{"name":"f","asize":10}])"),
       Export("/srv", R"([{"name":"d"},{"name":"f","asize":12}])"));
  // The roots correspond although their names differ, and the paths are given under the present
  // root's name.
  const ChangeList list = Changes();
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"changed /srv/ 10 12 2", "changed /srv/d/ 10 12 2",
                                                   "changed /srv/d/f 10 12 2"}));
  EXPECT_EQ(list.total.path, "/srv/");
  EXPECT_EQ(list.total.change, 2);
}

TEST_F(CompareTest, CountsHardLinksOnceWithinEachRead) {
  // Two links of one inode in a and b; the present read has lost b's, and
  // holds the same device and inode numbers as the earlier one.
  const std::string links = R"({"name":"h","asize":1000,"ino":5,"nlink":2})";
  // Earlier, a and b each show 1000 while the root counts 1 + 1000 = 1001. Without the link in b
  // the root still has 1001, so neither it nor a is listed, just b and the link that went.
  Load(Export("/srv",
              R"({"name":"top","asize":1},[{"name":"a"},)" + links + R"(],[{"name":"b"},)" + links + "]"),
       Export("/srv", R"({"name":"top","asize":1},[{"name":"a"},)" + links + R"(],[{"name":"b"}])"));
  EXPECT_EQ(earlier_.root->totsize(), 1001) << "the earlier read counts its inode once";
  EXPECT_EQ(Root.totsize(), 1001);
  EXPECT_EQ(AllLinks().size(), 1u) << "the earlier read's links are not the model's";
  EXPECT_EQ(Lines(Changes()),
            (std::vector<std::string>{"changed /srv/b/ 1000 0 -1000", "gone /srv/b/h 1000 0 -1000"}))
      << "the root held the inode before and holds it still";
}

TEST_F(CompareTest, FollowsTheSizeOptionAndLeavesOutSmallChanges) {
  // The two sizes disagree on purpose: `grown` changes in disk size alone and `tiny` in length
  // alone. By length the root goes from 101 to 102, by occupancy from 8192 to 12288, and a
  // different file is listed each time.
  Load(Export("/srv", R"({"name":"grown","asize":100,"dsize":4096},{"name":"tiny","asize":1,"dsize":4096})"),
       Export("/srv", R"({"name":"grown","asize":100,"dsize":8192},{"name":"tiny","asize":2,"dsize":4096})"));
  EXPECT_EQ(Lines(Changes()),
            (std::vector<std::string>{"changed /srv/ 101 102 1", "changed /srv/tiny 1 2 1"}));
  Options.Size = SizeKind::Cluster;
  EXPECT_EQ(Lines(Changes()),
            (std::vector<std::string>{"changed /srv/ 8192 12288 4096", "changed /srv/grown 4096 8192 4096"}));
  // One more than the largest change, so the list is empty while the counts and the total still
  // cover both changed entries.
  const ChangeList large = Changes(4097);
  EXPECT_TRUE(large.entries.empty());
  EXPECT_EQ(large.changedCount, 2) << "counted whatever the list leaves out";
  EXPECT_EQ(large.total.change, 4096);
}

TEST_F(CompareTest, LoadsApartWithoutTouchingTheModel) {
  ASSERT_EQ(ImportText(Export("/now", R"({"name":"f","asize":5,"ino":9,"nlink":2})")).result,
            ImportResult::Ok);
  // Both exports use the same inode number, which would show up as a second link or a changed
  // total if the two reads shared their link tables.
  ASSERT_EQ(ImportApart(Export("/then", R"({"name":"f","asize":7,"ino":9,"nlink":2})"), earlier_).result,
            ImportResult::Ok);
  EXPECT_EQ(Root.name(), "/now");
  EXPECT_EQ(Root.totsize(), 5);
  EXPECT_EQ(AllLinks().size(), 1u);
  EXPECT_EQ(earlier_.root->name(), "/then");
  EXPECT_EQ(earlier_.timestamp, 1767225600);

  // A damaged file leaves the read empty, and the model as it was.
  EXPECT_EQ(ImportApart(R"([1,2,{},[{"name":"/x"},{"name":"a/b","asize":1}]])", earlier_).result,
            ImportResult::Damaged);
  EXPECT_EQ(earlier_.root, nullptr);
  EXPECT_EQ(earlier_.timestamp, 0);
  EXPECT_EQ(Root.name(), "/now");
  EXPECT_EQ(Root.totsize(), 5);
}

// A read of a folder against ncdu's export of the same folder: nothing
// changed, whichever figure counts; then exactly what was changed.
TEST_F(CompareTest, FindsNothingChangedAgainstNcdusExportOfTheSameFolder) {
  if (!HaveTool("ncdu")) GTEST_SKIP() << "ncdu is not installed";
  ScanTempDir dir;
  const std::string top = dir.path() + "/top";
  ScanTmpfs drive(top);
  if (!drive.ok()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  MakeDir(top + "/d");
  std::ofstream(top + "/a", std::ios::binary) << std::string(5000, 'a');
  std::ofstream(top + "/d/b\xff", std::ios::binary) << std::string(7000, 'b');
  std::ofstream(top + "/h1", std::ios::binary) << std::string(10000, 'h');
  ASSERT_EQ(link((top + "/h1").c_str(), (top + "/d/h2").c_str()), 0);
  ASSERT_EQ(symlink("a", (top + "/d/l").c_str()), 0);
  // Lies beside the mounted folder and not within it, so that the export does not become an entry
  // of the read it is compared with.
  const std::string file = dir.path() + "/earlier.json";
  int status = 0;
  RunTool("ncdu -0 -o " + ShellQuoted(file) + " " + ShellQuoted(top), status);
  ASSERT_EQ(status, 0);
  // Changed after the export was made. The total before is 5000 + 7000 + 10000 for the hard-linked
  // file counted once + 1 for the link text "a" = 22001, and the 10000 bytes added here give
  // 32001.
  std::ofstream(top + "/a", std::ios::app | std::ios::binary) << std::string(10000, 'a');

  const ImportOutcome outcome = ImportNcduJsonFileApart(file, earlier_);
  ASSERT_EQ(outcome.result, ImportResult::Ok) << ImportFailureText(outcome);
  ASSERT_EQ(ReadDrive(top), ReadOk);
  EXPECT_EQ(Lines(Changes()), (std::vector<std::string>{"changed " + top + "/ 22001 32001 10000",
                                                        "changed " + top + "/a 5000 15000 10000"}));
  Options.Size = SizeKind::Cluster;
  const ChangeList occupancy = Changes();
  ASSERT_EQ(occupancy.entries.size(), 2u) << testing::PrintToString(Lines(occupancy));
  // The root and the file change by the same amount, so the path decides and the file stands
  // second.
  EXPECT_EQ(occupancy.entries[1].path, top + "/a");
  EXPECT_EQ(occupancy.newCount + occupancy.goneCount + occupancy.replacedCount, 0);
}

TEST(ChangeReportTest, WritesColumnsAndCsvWithAsciiSigns) {
  // Filled by hand, so the numbers need not agree with each other: the summary says "2 changed"
  // though one such entry is listed, because it prints the counts stored in the list.
  ChangeList list;
  EntryChange grown{ChangeState::Changed, 1000, 1234567, 1233567, "/srv/a \"q\"/"};
  EntryChange gone{ChangeState::Gone, 5, 0, -5, "/srv/old"};
  list.entries = {grown, gone};
  list.total = {ChangeState::Changed, 1005, 1234567, 1233562, "/srv/"};
  list.changedCount = 2;
  list.goneCount = 1;
  const LocaleFormat locale;
  std::ostringstream plain, csv;
  WriteChangeReport(plain, list, {"/backup/srv", 1767225600}, false, locale);
  // The CSV form has neither the heading with the time nor the summary. Its numbers are ungrouped
  // and unquoted, quotes within a path are doubled, and the present size of a gone entry is an
  // empty field where the plain form shows a dash.
  WriteChangeReport(csv, list, {"/backup/srv", 0}, true, locale);
  EXPECT_EQ(plain.str(),
            "Changes since /backup/srv as read at 2026-01-01 00:00:00 UTC\n"
            "         Change         Earlier         Present  State     Path\n"
            "     +1,233,567           1,000       1,234,567  changed   /srv/a \"q\"/\n"
            "             -5               5               -  gone      /srv/old\n"
            "     +1,233,562           1,005       1,234,567  total     /srv/\n"
            "2 changed, 0 new, 1 gone, 0 replaced by another kind\n");
  EXPECT_EQ(csv.str(),
            "\"Change\",\"Earlier\",\"Present\",\"State\",\"Path\"\n"
            "+1233567,1000,1234567,\"changed\",\"/srv/a \"\"q\"\"/\"\n"
            "-5,5,,\"gone\",\"/srv/old\"\n"
            "+1233562,1005,1234567,\"total\",\"/srv/\"\n");
  EXPECT_EQ(SignedChangeText(0, locale), "0");
}

}  // namespace
