// Excluded entries through the ncdu JSON export and import.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/ncdu_json_export.h"
#include "model/node.h"
#include "ncdu_fixture.h"
#include "scan/exclude_filter.h"
#include "scan/reader.h"
#include "settings/exclude_settings.h"

namespace {

class ExportExcludeTest : public NcduModelTest {
 protected:
  void SetUp() override {
    NcduModelTest::SetUp();
    for (const char* dir : {"/keep", "/build", "/build/sub"}) MakeDir(top_ + dir);
    WriteFile(top_ + "/keep/data", 5000);
    WriteFile(top_ + "/keep/part.o", 7000);
    WriteFile(top_ + "/build/big", 9000);
    // The format holds whole seconds.
    const timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    // The times are set last, because creating an entry afterwards would renew its directory's
    // time. The iterator starts below top_, so top_ itself keeps the time it has.
    for (const auto& e : std::filesystem::recursive_directory_iterator(top_))
      ASSERT_EQ(utimensat(AT_FDCWD, e.path().c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }
  void TearDown() override {
    // RunExclusions is global: patterns left in it would carry over into the next test.
    RunExclusions = {};
    NcduModelTest::TearDown();
  }
  std::string Export() {
    std::ostringstream out;
    WriteNcduJson(out, &Root, 1700000000);
    return out.str();
  }
  ScanTempDir dir_;
  // Must stay declared after dir_, since members are initialized in that order and this one reads
  // dir_.
  const std::string top_ = dir_.path();
};

// Moves on one character after each hit, so overlapping matches count too: "aa" occurs twice in
// "aaa".
size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(ExportExcludeTest, AReadsExcludedEntriesSurviveExportAndImport) {
  RunExclusions = {{"*.o", "build"}, false};
  const std::unique_ptr<ExcludeFilter> filter = RunExclusionFilter(top_, &Root);
  ASSERT_EQ(ReadDrive(top_, {}, 1, nullptr, filter.get()), ReadOk);
  const std::vector<std::string> read = DescribeTree();
  // One mark is for build and one for part.o; build/big and build/sub add none of their own.
  ASSERT_EQ(Occurrences(testing::PrintToString(read), " excluded"), 2u);
  const std::string exported = Export();
  // The leading bracket matters: ncdu's format writes a directory as an array, so build has to go
  // out as a directory even though it is excluded and has size 0.
  EXPECT_NE(exported.find("[{\"name\":\"build\",\"asize\":0,\"dsize\":0,\"excluded\":\"pattern\""),
            std::string::npos)
      << exported;
  EXPECT_NE(exported.find("{\"name\":\"part.o\",\"asize\":0,\"dsize\":0,\"excluded\":\"pattern\""),
            std::string::npos)
      << exported;

  // The tree that was read is dropped first, so the comparison below can only be met by what the
  // import builds.
  ClearModel();
  InitNode(&Root);
  ASSERT_EQ(ImportText(exported).result, ImportResult::Ok);
  EXPECT_EQ(DescribeTree(), read);
  // keep and data are what is left to count; the excluded build and part.o are in the tree but in
  // neither number.
  EXPECT_EQ(CountFiles(&Root), 1);
  EXPECT_EQ(CountDirs(&Root), 1);

  // ncdu takes the marks in and writes them back out.
  if (!HaveTool("ncdu")) GTEST_SKIP() << "ncdu is not installed";
  const std::string file = dir_ / "read.json";
  std::ofstream(file, std::ios::binary) << exported;
  int status = 0;
  // Error output is merged in, so a complaint from ncdu would fail the import below and appear in
  // its message.
  const std::string again = RunTool("ncdu -0 -e -f " + ShellQuoted(file) + " -o - 2>&1", status);
  ClearModel();
  InitNode(&Root);
  ASSERT_EQ(ImportText(again).result, ImportResult::Ok) << again.substr(0, 300);
  EXPECT_EQ(DescribeTree(), read);
}

// ncdu writes an excluded entry without its kind: it comes in as an
// excluded file, as ncdu shows it.
TEST_F(ExportExcludeTest, NcdusExcludedEntriesComeInMarked) {
  if (!HaveTool("ncdu")) GTEST_SKIP() << "ncdu is not installed";
  int status = 0;
  const std::string json =
      RunTool("ncdu -0 -o - --exclude '*.o' --exclude build " + ShellQuoted(top_) + " 2>/dev/null", status);
  ASSERT_EQ(ImportText(json).result, ImportResult::Ok) << json.substr(0, 300);
  for (const char* path : {"build", "keep/part.o"}) {
    const s_flinfo* n = &Root;
    std::string_view rest = path;
    // Goes down one name at a time: "keep/part.o" looks up keep, then part.o. A missing name
    // leaves n null and ends the loop, which the assertion after it reports.
    while (n != nullptr && !rest.empty()) {
      const size_t slash = rest.find('/');
      n = FindChild(n, rest.substr(0, slash));
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    ASSERT_NE(n, nullptr) << path;
    EXPECT_TRUE(IsExcluded(n)) << path;
    EXPECT_EQ(n->size, 0) << path;
    EXPECT_EQ(AllocatedBytes(n), 0) << path;
  }
  EXPECT_EQ(CountFiles(&Root), 1);
  EXPECT_EQ(CountDirs(&Root), 1);
}

}  // namespace
