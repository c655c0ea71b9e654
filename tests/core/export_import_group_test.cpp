/*
 * Loads several ncdu JSON exports as one tree, in which each file is a child of Root with totals
 * of its own. ImportedGroup first loads the files aside and then puts them in place of the model
 * with MoveIntoModel; ImportNcduJsonGroup does it in one call. The two sample exports reuse the
 * same device and inode numbers, so any mixing of hard links between reads shows up in the totals.
 * Root, the list of links and CancelRequested are global, so the tests clear or reset them between
 * steps.
 */
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "discover/file_set.h"
#include "export/import_group.h"
#include "export/ncdu_json_export.h"
#include "model/hard_links.h"
#include "ncdu_fixture.h"
#include "scan/reader.h"

namespace {

// Two clones of one server: the same device and inode numbers, the links
// of inode 5 in other places and of other sizes.
const std::string kServerA = R"([1,2,{"timestamp":1000},
[{"name":"/srv","asize":4096,"dsize":4096,"dev":7},
[{"name":"x","asize":4096,"dsize":4096},
{"name":"h","asize":1000,"dsize":4096,"ino":5,"hlnkc":true,"nlink":2}],
[{"name":"y","asize":4096,"dsize":4096},
{"name":"h","asize":1000,"dsize":4096,"ino":5,"hlnkc":true,"nlink":2}],
{"name":"f","asize":10,"dsize":4096}]])";
const std::string kServerB = R"([1,2,{"timestamp":2000},
[{"name":"/srv","asize":4096,"dsize":4096,"dev":7},
[{"name":"x","asize":4096,"dsize":4096},
{"name":"h","asize":3000,"dsize":8192,"ino":5,"hlnkc":true,"nlink":2}],
{"name":"g","asize":3000,"dsize":8192,"ino":5,"hlnkc":true,"nlink":2}]])";

struct Totals {
  int64_t size, occupancy;
  bool operator==(const Totals&) const = default;
};

Totals Of(const s_flinfo* n) { return {n->totsize(), n->totclsize()}; }

class ImportGroupTest : public NcduModelTest {
 protected:
  // Creates one missing folder level at most. The result of mkdir is ignored because the folder
  // often exists already, as it does for a name without a slash.
  std::string Write(const std::string& relative, const std::string& text) {
    const std::string path = dir_ / relative;
    mkdir(path.substr(0, path.rfind('/')).c_str(), 0755);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // The Root's totals with `text` imported alone.
  static Totals Alone(const std::string& text) {
    // Clears before and after, so the measured tree neither mixes with an earlier one nor leaves
    // links behind. The check inside is an EXPECT because an ASSERT cannot be used in a function
    // that returns a value.
    ClearModel();
    EXPECT_EQ(ImportText(text).result, ImportResult::Ok);
    const Totals totals = Of(&Root);
    ClearModel();
    return totals;
  }

  ScanTempDir dir_;
};

TEST_F(ImportGroupTest, EachReadCountsItsOwnLinksOnceAndNeverAnothers) {
  const Totals a = Alone(kServerA), b = Alone(kServerB);
  // Inode 5 counts once: 1000 + 10 bytes, and five blocks for /srv, x, y, h and f. The second
  // export has two directories of 4096 and one 8192 file.
  ASSERT_EQ(a, (Totals{1010, 5 * 4096}));
  ASSERT_EQ(b, (Totals{3000, 2 * 4096 + 8192}));

  // Same file name in two folders, so the second read has to get a name of its own.
  const std::vector<std::string> files = {Write("a/srv.json", kServerA), Write("b/srv.json", kServerB)};
  ImportedGroup group;
  const GroupOutcome outcome = group.Load(files);
  ASSERT_EQ(outcome.outcome.result, ImportResult::Ok) << ImportFailureText(outcome.outcome);
  const std::vector<GroupRead> reads = group.Reads();
  group.MoveIntoModel();
  EXPECT_EQ(Root.name(), "2 ﾌｧｲﾙ");
  EXPECT_EQ(Root.count(), 2);
  s_flinfo* first = FindChild(&Root, "srv.json");
  s_flinfo* second = FindChild(&Root, "srv.json (2)");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Of(first), a);
  EXPECT_EQ(Of(second), b);
  // Root adds nothing for itself: 1010 + 3000 = 4010 bytes, and 20480 + 16384 = 36864 occupied.
  EXPECT_EQ(Of(&Root), (Totals{a.size + b.size, a.occupancy + b.occupancy}));
  EXPECT_EQ(AllLinks().size(), 4u) << "every link registered";
  // Listed as files, each read's linked file is one file of its own.
  std::vector<std::string> listed;
  ForEachFile(&Root, [&listed](const s_flinfo* n) { listed.push_back(NodeFullPath(n, false)); });
  // y/h and g are missing because their inode was already listed through x/h of the same read. The
  // second x/h stays, although its device and inode numbers equal the first's.
  EXPECT_EQ(listed, (std::vector<std::string>{"/srv.json/x/h", "/srv.json/f", "/srv.json (2)/x/h"}));

  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].name, "srv.json");
  EXPECT_EQ(reads[0].file, files[0]);
  // The node is renamed after its file, so the path that was scanned is kept here.
  EXPECT_EQ(reads[0].rootPath, "/srv");
  EXPECT_EQ(reads[0].timestamp, 1000);
  EXPECT_EQ(reads[1].name, "srv.json (2)");
  EXPECT_EQ(reads[1].timestamp, 2000);

  // The links are the model's: taking out one of the first read's leaves
  // its other link counted, and the second read as it was.
  ASSERT_TRUE(RemoveSubtree(FindChild(first, "x")));
  // Only the 4096 of directory x goes. The linked file is now counted through y/h, which leaves
  // /srv, y, h and f.
  EXPECT_EQ(Of(first), (Totals{1010, 4 * 4096}));
  EXPECT_EQ(Of(second), b);
  EXPECT_EQ(Of(&Root), (Totals{1010 + b.size, 4 * 4096 + b.occupancy}));
}

TEST_F(ImportGroupTest, AGroupsExportComesBackAsTheSameGroup) {
  const std::vector<std::string> files = {Write("a.json", kServerA), Write("b.json", kServerB)};
  ASSERT_EQ(ImportNcduJsonGroup(files).outcome.result, ImportResult::Ok);
  const Totals group = Of(&Root);
  std::ostringstream out;
  WriteNcduJson(out, &Root, 3000);
  ClearModel();

  // One read now, whose top is the group: the reads' links still apart.
  ASSERT_EQ(ImportText(out.str()).result, ImportResult::Ok);
  EXPECT_EQ(Root.name(), "2 ﾌｧｲﾙ");
  EXPECT_EQ(Of(&Root), group);
  ASSERT_NE(FindChild(&Root, "a.json"), nullptr);
  ASSERT_NE(FindChild(&Root, "b.json"), nullptr);
  EXPECT_EQ(FindChild(&Root, "b.json")->totsize(), 3000);

  // And again as one read of a group beside another.
  const std::string again = Write("again.json", out.str());
  ClearModel();
  // The second export is now in the tree twice, once inside again.json and once alone. Both count
  // in full: 4010 + 3000 = 7010 bytes.
  ASSERT_EQ(ImportNcduJsonGroup(std::vector<std::string>{again, files[1]}).outcome.result, ImportResult::Ok);
  EXPECT_EQ(FindChild(&Root, "again.json")->totsize(), group.size);
  EXPECT_EQ(Root.totsize(), group.size + 3000);
}

TEST_F(ImportGroupTest, AFailureOrACancelLeavesTheTreeShownAsItWas) {
  ASSERT_EQ(ImportText(kServerA).result, ImportResult::Ok);
  const Totals before = Of(&Root);
  std::string many = R"([1,2,{},[{"name":"/many"})";
  // With 20,000 entries the file is long enough for the callback to run, and ask for the cancel,
  // while it is still loading.
  for (int i = 0; i < 20000; ++i) many += ",{\"name\":\"f" + std::to_string(i) + "\",\"asize\":1}";
  many += "]]";
  const std::string good = Write("good.json", kServerB), big = Write("many.json", many);
  // Well-formed JSON, but the inner entry has a slash in its name.
  const std::string damaged = Write("damaged.json", R"([1,2,{},[{"name":"/r"},{"name":"a/b"}]])");

  struct Case {
    const char* what;
    std::vector<std::string> files;
    bool cancelInSecond;
    ImportResult result;
  };
  // The failure is in the second of three files each time, so one complete read already exists and
  // has to be thrown away.
  const std::vector<Case> cases = {
      {"a damaged second file", {good, damaged, good}, false, ImportResult::Damaged},
      {"a missing second file", {good, dir_ / "none.json", good}, false, ImportResult::FileError},
      {"a cancel in the second of three", {good, big, good}, true, ImportResult::Cancelled},
  };
  for (const Case& c : cases) {
    CancelRequested = false;
    size_t loading = 0;
    ImportedGroup group;
    const GroupOutcome outcome = group.Load(
        c.files,
        [&] {
          // The other callback stores the index of the file being loaded, counted from 0, so 1 is
          // the second file.
          if (c.cancelInSecond && loading == 1) CancelRequested = true;
        },
        [&loading](size_t file) { loading = file; });
    // Reset at once, as the flag is global and would stop later imports.
    CancelRequested = false;
    EXPECT_EQ(outcome.outcome.result, c.result) << c.what;
    EXPECT_EQ(outcome.failedFile, 1u) << c.what;
    EXPECT_TRUE(group.Reads().empty()) << c.what;
    EXPECT_EQ(Root.name(), "/srv") << c.what;
    EXPECT_EQ(Of(&Root), before) << c.what;
    // These are the two links of the tree shown; those of the file loaded before the failure must
    // not be registered.
    EXPECT_EQ(AllLinks().size(), 2u) << c.what;
  }
}

TEST_F(ImportGroupTest, NamesEachReadByItsFileOnce) {
  const std::vector<std::string> files = {"/x/a.json",  "/y/a.json", "-",   "b.json.zst",
                                          "a.json (2)", "a.json",    "dir/"};
  // A name is the last part of the path, without a trailing slash, and a taken one gets the next
  // free number from 2. The file really called "a.json (2)" finds that name given away and becomes
  // "a.json (2) (2)", so the last a.json moves on to (3).
  EXPECT_EQ(GroupReadNames(files), (std::vector<std::string>{"a.json", "a.json (2)", "-", "b.json.zst",
                                                             "a.json (2) (2)", "a.json (3)", "dir"}));
}

}  // namespace
