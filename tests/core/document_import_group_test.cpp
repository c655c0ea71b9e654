// A group of imports through the document: the tree shown is replaced only
// once every file loaded, and the group tells where each read came from.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "document/document.h"
#include "model/node.h"
#include "ncdu_fixture.h"

namespace {

// The announcement and the reset are counted apart, because an import may send a different number
// of each.
class ResetCounter : public DocumentObserver {
 public:
  void DocumentAboutToReset() override { ++aboutToReset; }
  void DocumentReset() override { ++reset; }
  int aboutToReset = 0, reset = 0;
};

class DocumentImportGroupTest : public NcduModelTest {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_ / name;
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the path is handed back. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Writes the ncdu layout, in which a directory is an array whose first element describes the
  // directory itself. Each export therefore has one directory, www, with one file, index.html, as
  // the only source of bytes.
  static std::string Export(const std::string& root, int64_t timestamp, int64_t size) {
    return "[1,2,{\"timestamp\":" + std::to_string(timestamp) + "},[{\"name\":\"" + root +
           "\"},[{\"name\":\"www\"},{\"name\":\"index.html\",\"asize\":" + std::to_string(size) + "}]]]";
  }

  ScanTempDir dir_;
  Document document_;
  ResetCounter events_;
};

TEST_F(DocumentImportGroupTest, ReplacesTheTreeOnlyWhenEveryFileLoaded) {
  const std::string one = Write("one.json", Export("/srv", 100, 10));
  const std::string two = Write("two.json", Export("/var/www", 0, 20));
  // Cut off inside the root's array, so parsing starts well and fails at the end of the text.
  const std::string bad = Write("bad.json", "[1,2,{},[{\"name\":\"/x\"},");
  ASSERT_EQ(document_.Import(one, {})->result, ImportResult::Ok);
  // Registered after the first import, so that only the groups' notifications are counted.
  document_.AddObserver(&events_);

  // The good file comes first, so the failure happens with one file already loaded. The index
  // reported counts from zero, so 1 means bad.json.
  const auto failed = document_.ImportGroup({two, bad}, {});
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(failed->outcome.result, ImportResult::Damaged);
  EXPECT_EQ(failed->failedFile, 1u);
  EXPECT_EQ(events_.aboutToReset + events_.reset, 0) << "the tree shown was never touched";
  EXPECT_EQ(document_.Source(), one);
  EXPECT_EQ(document_.SourceTime(), 100);
  EXPECT_TRUE(document_.GroupReads().empty());
  EXPECT_EQ(Root.name(), "/srv");
  EXPECT_EQ(Root.totsize(), 10);

  const auto loaded = document_.ImportGroup({one, two}, {});
  ASSERT_TRUE(loaded.has_value());
  ASSERT_EQ(loaded->outcome.result, ImportResult::Ok);
  EXPECT_EQ(events_.aboutToReset, 1);
  EXPECT_EQ(events_.reset, 2) << "emptied, then the group";
  EXPECT_TRUE(document_.Imported());
  EXPECT_EQ(document_.Source(), "");
  // A group has no single source or time, even though one.json carries the timestamp 100.
  EXPECT_EQ(document_.SourceTime(), 0);
  ASSERT_EQ(document_.GroupReads().size(), 2u);
  EXPECT_EQ(Root.totsize(), 30);

  // Each read hangs below the group's Root under its file's name, and its own root path is kept
  // only in the GroupRead.
  const s_flinfo* second = FindChild(&Root, "two.json");
  ASSERT_NE(second, nullptr);
  // Asked about a node three levels down, the document finds the read it belongs to. The group's
  // Root lies above all the reads and belongs to none.
  const GroupRead* read = document_.GroupReadOf(FindChild(FindChild(second, "www"), "index.html"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->rootPath, "/var/www");
  EXPECT_EQ(read->file, two);
  EXPECT_EQ(document_.GroupReadOf(&Root), nullptr);

  // One import afterwards is no group.
  ASSERT_EQ(document_.Import(one, {})->result, ImportResult::Ok);
  EXPECT_TRUE(document_.GroupReads().empty());
  EXPECT_EQ(document_.GroupReadOf(FindChild(&Root, "www")), nullptr);
  // events_ is declared after document_ and so is destroyed first; the document must not keep a
  // pointer to it.
  document_.RemoveObserver(&events_);
}

}  // namespace
