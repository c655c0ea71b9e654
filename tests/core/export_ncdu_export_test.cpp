/*
 * Checks the writer of ncdu's JSON format by loading what it wrote. A tree gets into the global
 * Root by an import from text or a read of a small tmpfs; it is then exported, and the output is
 * searched for exact fragments or loaded again and compared through DescribeTree. Root is shared
 * by these steps, so the description is taken before ClearModel and InitNode make room for the
 * second import. Where ncdu or gdu is installed, the saved file has to pass through them too.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "export/ncdu_json_export.h"
#include "export/ncdu_json_import.h"
#include "model/node.h"
#include "ncdu_fixture.h"
#include "scan/reader.h"

namespace {

// Slashes and UTF-8 stay as they are, a byte that is not UTF-8 passes through raw, and control
// characters without a short form get a four-digit escape, DEL among them. The literal after \xff
// is split because a hex escape takes in all hex digits that follow, and d is one.
TEST(NcduJsonStringTest, EscapesOnlyWhatJsonAndNcduRequire) {
  const struct {
    std::string name, json;
  } cases[] = {
      {"plain.txt", "\"plain.txt\""},
      {"q\"b\\", "\"q\\\"b\\\\\""},
      {"\n\t\r\b\f", "\"\\n\\t\\r\\b\\f\""},
      {std::string("a\x01\x1f", 3), "\"a\\u0001\\u001f\""},
      {"b\xff"
       "d\x7f",
       "\"b\xff"
       "d\\u007f\""},
      {"日本/語", "\"日本/語\""},
      {"", "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.name), c.json) << c.name;
}

class NcduExportTest : public NcduModelTest {
 protected:
  std::string Export() {
    std::ostringstream out;
    WriteNcduJson(out, &Root, 1700000000);
    return out.str();
  }
  ScanTempDir dir_;
};

// Every mark an import can set, with names that need escapes and one that is
// not UTF-8.
const std::string kTree = R"([1,2,{},
[{"name":"/srv/da\"ta","dsize":4096},
{"name":"f","asize":100,"dsize":4096,"mtime":1700000000},
{"name":"h1","asize":1000,"dsize":4096,"dev":7,"ino":5,"hlnkc":true},
[{"name":"d\n","dsize":8192,"mtime":86400},
{"name":"h2","asize":1000,"dsize":4096,"dev":7,"ino":5,"nlink":2},
{"name":"other","excluded":"otherfs"},
{"name":"err","read_error":true}],
[{"name":"bad","dsize":4096,"read_error":true},{"name":"\u0001)"
                          "\xff"
                          R"(","asize":1,"dsize":4096}],
[{"name":"mnt","dev":9},{"name":"h3","asize":1000,"dsize":4096,"ino":5,"hlnkc":true}],
{"name":"l","asize":7,"notreg":true}]])";

TEST_F(NcduExportTest, ReadsBackAsTheSameTree) {
  ASSERT_EQ(ImportText(kTree).result, ImportResult::Ok);
  const std::vector<std::string> before = DescribeTree();
  const std::string exported = Export();
  EXPECT_TRUE(exported.starts_with("[1,2,{\"progname\":\"moltaru\"")) << exported.substr(0, 60);
  EXPECT_NE(exported.find("\"name\":\"\\u0001\xff\""), std::string::npos) << "raw bytes, escaped controls";
  EXPECT_NE(exported.find("\"read_error\":true"), std::string::npos);
  EXPECT_NE(exported.find("\"mtime\":1700000000"), std::string::npos);
  // h1 came in with hlnkc but no nlink, h2 with nlink 2 but no hlnkc. The export has to bring both
  // keys together in one entry, in this order.
  EXPECT_NE(exported.find("\"dev\":7,\"ino\":5,\"hlnkc\":true,\"nlink\":2"), std::string::npos) << exported;

  ClearModel();
  InitNode(&Root);
  const ImportOutcome again = ImportText(exported);
  ASSERT_EQ(again.result, ImportResult::Ok) << ImportFailureText(again);
  EXPECT_EQ(DescribeTree(), before);
}

TEST_F(NcduExportTest, ARootWithoutEntriesIsAnEmptyDirectory) {
  ASSERT_EQ(ImportText(R"([1,0,{},[{"name":"/e","dsize":512}]])").result, ImportResult::Ok);
  const std::string exported = Export();
  // The import gave no asize, yet 0 is written for it. The two brackets right after the object
  // close the root and the outer array, so no entry stands between them.
  EXPECT_NE(exported.find("\n[{\"name\":\"/e\",\"asize\":0,\"dsize\":512}]]"), std::string::npos) << exported;
  ClearModel();
  EXPECT_EQ(ImportText(exported).result, ImportResult::Ok);
}

TEST_F(NcduExportTest, ReportsAFileThatCannotBeWritten) {
  ASSERT_EQ(ImportText(kTree).result, ImportResult::Ok);
  EXPECT_EQ(SaveNcduJson("/no/such/folder/x.json"), ENOENT);
  EXPECT_EQ(SaveNcduJson(dir_.path()), EISDIR);
  // /dev/null can be opened for writing like a file, so this error has to come from a check of its
  // type.
  EXPECT_EQ(SaveNcduJson("/dev/null"), ENXIO) << "only a regular file";
}

// ncdu and gdu open what the export writes: the tree read back from ncdu's
// own export of it is the one written.
class NcduExportToolTest : public NcduExportTest {
 protected:
  // Needs the tree that was saved to the file to be still in Root and replaces it with what ncdu
  // gives back, so the tests call this last. A failed ASSERT in here returns from this function
  // only.
  void ExpectToolsOpen(const std::string& file) {
    int status = 0;
    if (HaveTool("ncdu")) {
      // -f loads the export, -o - writes it again to standard output and -e keeps the times in it.
      // A message mixed in by 2>&1 would make the import below fail.
      const std::string again = RunTool("ncdu -0 -e -f " + ShellQuoted(file) + " -o - 2>&1", status);
      ASSERT_EQ(status, 0) << again;
      const std::vector<std::string> written = DescribeTree();
      ClearModel();
      InitNode(&Root);
      const ImportOutcome outcome = ImportText(again);
      ASSERT_EQ(outcome.result, ImportResult::Ok) << ImportFailureText(outcome) << "\n"
                                                  << again.substr(0, 200);
      EXPECT_EQ(DescribeTree(), written);
    }
    if (HaveTool("gdu")) {
      const std::string listing = RunTool("gdu -n -p -f " + ShellQuoted(file) + " 2>&1", status);
      EXPECT_EQ(status, 0) << listing;
      EXPECT_EQ(listing.find("Error"), std::string::npos) << listing;
    }
  }
};

TEST_F(NcduExportToolTest, NcduAndGduOpenAnExportOfAnImport) {
  if (!HaveTool("ncdu") && !HaveTool("gdu")) GTEST_SKIP() << "neither ncdu nor gdu is installed";
  ASSERT_EQ(ImportText(kTree).result, ImportResult::Ok);
  const std::string file = dir_ / "tree.json";
  ASSERT_EQ(SaveNcduJson(file), 0);
  ExpectToolsOpen(file);
}

TEST_F(NcduExportToolTest, TimesBefore1970ComeBackFromNcduAndTheImport) {
  if (!HaveTool("ncdu") && !HaveTool("gdu")) GTEST_SKIP() << "neither ncdu nor gdu is installed";
  // 1960, the last second before 1970, 1900, 1800 and one after.
  ASSERT_EQ(ImportText(R"([1,2,{},[{"name":"/r","mtime":-315619200},
{"name":"a","asize":1,"mtime":-1},{"name":"b","asize":2,"mtime":-2208988800},
[{"name":"d","mtime":-5364662400},{"name":"c","asize":3,"mtime":1700000000}]]])")
                .result,
            ImportResult::Ok);
  const std::vector<std::string> before = DescribeTree();
  const std::string file = dir_ / "old.json";
  ASSERT_EQ(SaveNcduJson(file), 0);
  ClearModel();
  InitNode(&Root);
  ASSERT_EQ(ImportNcduJsonFile(file).result, ImportResult::Ok);
  EXPECT_EQ(DescribeTree(), before);
  // Root now holds the tree loaded from the file, shown equal to the first one, and ncdu's version
  // is compared with that.
  ExpectToolsOpen(file);
}

TEST_F(NcduExportToolTest, NcduAndGduOpenAnExportOfARead) {
  if (!HaveTool("ncdu") && !HaveTool("gdu")) GTEST_SKIP() << "neither ncdu nor gdu is installed";
  // A folder of a drive whose one file has a third link outside the read,
  // with another drive mounted in it.
  ScanTmpfs drive(dir_ / "drive");
  if (!drive.ok()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  const std::string top = dir_ / "drive/top";
  MakeDir(top);
  MakeDir(top + "/sub");
  MakeFile(top + "/sub/sparse", 1 << 24);
  std::ofstream(top + "/n\xff\n\"q\"", std::ios::binary) << "abc";
  std::ofstream(top + "/del\x7f", std::ios::binary) << "d";
  std::ofstream(top + "/sub/linked", std::ios::binary) << std::string(9000, 'z');
  // sub/linked, again and outside are three names of one file. Only two lie below top, so counting
  // the links met by the read would give 2 where the export must say 3.
  ASSERT_EQ(link((top + "/sub/linked").c_str(), (top + "/again").c_str()), 0);
  ASSERT_EQ(link((top + "/sub/linked").c_str(), (dir_ / "drive/outside").c_str()), 0);
  ASSERT_EQ(symlink("sub", (top + "/link").c_str()), 0);
  // Declared after drive and so destroyed before it; the inner mount has to go before the one that
  // holds it.
  ScanTmpfs other(top + "/mnt");
  ASSERT_TRUE(other.ok());
  std::ofstream(top + "/mnt/not-read", std::ios::binary) << std::string(7000, 'm');
  // The format holds whole seconds.
  const timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
  // Has to follow the last file made, since a new entry changes its directory's time. The iterator
  // leaves out top itself, which is dated separately below, and AT_SYMLINK_NOFOLLOW dates the link
  // instead of sub.
  for (const auto& e : std::filesystem::recursive_directory_iterator(top))
    ASSERT_EQ(utimensat(AT_FDCWD, e.path().c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, top.c_str(), times, 0), 0);
  ASSERT_EQ(ReadDrive(top, {}, 1), ReadOk);
  const std::string file = dir_ / "read.json";
  ASSERT_EQ(SaveNcduJson(file), 0);

  // What ncdu writes of the same entries.
  struct stat linked {};
  ASSERT_EQ(lstat((top + "/again").c_str(), &linked), 0);
  std::ifstream in(file, std::ios::binary);
  const std::string exported((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(exported.find("\"dev\":" + std::to_string(linked.st_dev) +
                          ",\"ino\":" + std::to_string(linked.st_ino) + ",\"hlnkc\":true,\"nlink\":3}"),
            std::string::npos)
      << "st_dev and st_nlink: " << exported;
  EXPECT_NE(exported.find("\"del\\u007f\""), std::string::npos) << exported;
  // The mount point: a directory of another file system, with nothing in it.
  const size_t mnt = exported.find("[{\"name\":\"mnt\",");
  ASSERT_NE(mnt, std::string::npos) << exported;
  // The piece runs one character past the first closing brace: with the brace 40 characters after
  // mnt the length is 42. If that last character is a bracket, the directory closes at once and
  // has no entries.
  const std::string mntInfo = exported.substr(mnt, exported.find('}', mnt) + 2 - mnt);
  EXPECT_TRUE(mntInfo.ends_with("}]")) << mntInfo;
  EXPECT_NE(mntInfo.find(",\"excluded\":\"otherfs\""), std::string::npos) << mntInfo;
  EXPECT_NE(mntInfo.find("\"dsize\":0"), std::string::npos) << mntInfo;
  EXPECT_EQ(exported.find("not-read"), std::string::npos);
  ExpectToolsOpen(file);
}

}  // namespace
