// Reading a mounted drive into the Root: what the Root holds after each
// outcome, and which mounts inside the drive stay closed.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/node.h"
#include "scan/drive_info.h"
#include "scan/reader.h"
#include "scan_fixture.h"
#include "settings/options.h"

namespace {

class ScanDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    SetDefaultOptions();
    CancelRequested = false;
    ClearModel();
  }
  void TearDown() override {
    SetListingHook(nullptr);
    NodeArena::FailChunksAfterForTesting(-1);
    CancelRequested = false;
    ClearModel();
  }
  ScanTempDir tmp;
};

// Under the drive's own cluster size every node occupies what the file
// system allocated for it (a directory that is not entered, nothing), and
// every total is the sum below it.
void ExpectOccupancyIsAllocated(const std::vector<std::string>& notEntered) {
  for (const s_flinfo* n = &Root; n != nullptr; n = NextInSubtree(n, &Root)) {
    SCOPED_TRACE(NodeFullPath(n, true));
    struct stat st;
    ASSERT_EQ(lstat(NodeFullPath(n, true).c_str(), &st), 0);
    const bool entered = std::find(notEntered.begin(), notEntered.end(), n->name()) == notEntered.end();
    EXPECT_EQ(n->clsize, entered ? st.st_blocks * 512 : 0);
    if (!IsDir(n)) continue;
    int64_t total = n->clsize;
    for (const s_flinfo* c = n->child(); c != nullptr; c = c->next)
      total += IsDir(c) ? c->totclsize() : c->clsize;
    EXPECT_EQ(n->totclsize(), total);
  }
}

TEST_F(ScanDriveTest, ReadsTheDriveButNoMountInsideIt) {
  const std::string drive = tmp / "drive";
  ScanTmpfs fs(drive);
  if (!fs.ok()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  WriteFile(drive + "/a", 5000);
  MakeDir(drive + "/src");
  MakeFile(drive + "/src/b", 1);
  MakeDir(drive + "/bound");
  ASSERT_EQ(mount((drive + "/src").c_str(), (drive + "/bound").c_str(), nullptr, MS_BIND, nullptr), 0);
  ScanTmpfs inner(drive + "/inner");
  ASSERT_TRUE(inner.ok());
  MakeFile(drive + "/inner/c", 100);

  // The Root is the tenth directory of the run here.
  DirsRead = 9;
  std::vector<std::string> paths;
  ReadProgress progress;
  progress.update = [&paths](const std::string& path) { paths.push_back(path); };
  ASSERT_EQ(ReadDrive(drive, progress, 1), ReadOk);
  umount2((drive + "/bound").c_str(), MNT_DETACH);

  EXPECT_EQ(Root.name(), drive);
  EXPECT_EQ(Root.attr, kAttrDirectory);
  EXPECT_EQ(paths, std::vector<std::string>{drive + "/"});
  EXPECT_EQ(Root.count(), 4);
  EXPECT_EQ(FindChild(&Root, "src")->count(), 1);
  for (const char* closed : {"bound", "inner"}) {
    SCOPED_TRACE(closed);
    const s_flinfo* n = FindChild(&Root, closed);
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(IsDir(n));
    EXPECT_EQ(n->count(), 0);
  }
  EXPECT_EQ(Root.totsize(), 5001);
  ExpectOccupancyIsAllocated({"bound", "inner"});
  // Only a was written: a tmpfs allocates whole pages for it, and nothing
  // for directories or holes.
  EXPECT_EQ(Root.totclsize(), 8192);
}

TEST_F(ScanDriveTest, AFailedReadLeavesTheRootWithoutChildren) {
  const std::string drive = tmp / "drive";
  ScanTmpfs fs(drive);
  if (!fs.ok()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  for (int d = 0; d < 30; ++d) {
    MakeDir(drive + "/d" + std::to_string(d));
    MakeFile(drive + "/d" + std::to_string(d) + "/f", 10);
  }

  struct Case {
    const char* what;
    std::string path;
    std::function<void()> arrange;
    ReadResult expected;
  };
  const std::vector<Case> cases = {
      {"not there", tmp / "missing", [] {}, ReadDriveError},
      {"cancelled", drive,
       [] {
         SetListingHook([](int, const char* name) {
           if (std::string_view(name) == "f") CancelRequested = true;
         });
       },
       ReadCancelled},
      {"out of memory", drive, [] { NodeArena::FailChunksAfterForTesting(0); }, ReadNoMemory},
  };
  for (const Case& c : cases) {
    for (unsigned threads : {1u, 4u}) {
      SCOPED_TRACE(std::string(c.what) + ", threads " + std::to_string(threads));
      CancelRequested = false;
      c.arrange();
      EXPECT_EQ(ReadDrive(c.path, {}, threads), c.expected);
      SetListingHook(nullptr);
      NodeArena::FailChunksAfterForTesting(-1);
      EXPECT_EQ(Root.child(), nullptr);
      EXPECT_EQ(Root.name(), c.path);
    }
  }
  // Nothing of a failure sticks to the next read.
  CancelRequested = false;
  ASSERT_EQ(ReadDrive(drive), ReadOk);
  EXPECT_EQ(Root.count(), 30);
  EXPECT_EQ(Root.totsize(), 300);
}

}  // namespace
