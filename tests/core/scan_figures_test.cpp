// The figures of a read against du and find on the same tree: hard links
// counted once, the space the file system allocated, mounts inside the drive
// taking none, and birth times the file system did not record.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/hard_links.h"
#include "model/node.h"
#include "model/node_remove.h"
#include "program_output.h"
#include "scan/reader.h"
#include "scan_fixture.h"
#include "settings/options.h"

namespace {

class ScanFiguresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    CancelRequested = false;
    SetDefaultOptions();  // the drive's own cluster size
    ClearModel();
  }
  void TearDown() override { ClearModel(); }
  ScanTempDir tmp;
};

// The sum of st_size over the distinct non-directory inodes below `dir`, as
// find lists them.
int64_t DistinctFileBytes(const std::string& dir) {
  std::istringstream lines(ProgramOutput({"find", dir, "-xdev", "!", "-type", "d", "-printf", "%i %s\n"}));
  std::set<uint64_t> seen;
  int64_t total = 0;
  uint64_t inode;
  int64_t size;
  while (lines >> inode >> size)
    if (seen.insert(inode).second) total += size;
  return total;
}

void Link(const std::string& from, const std::string& to) {
  ASSERT_EQ(link(from.c_str(), to.c_str()), 0) << to;
}

// A drive holding links of one file in one directory and across sibling and
// nested ones, a sparse and a written file, another file system mounted
// inside and names that are not plain text.
struct FiguresDrive {
  explicit FiguresDrive(const std::string& at) : path(at), fs(at) {
    if (!fs.ok()) return;
    MakeDir(at + "/links");
    WriteFile(at + "/links/one", 10000);
    Link(at + "/links/one", at + "/links/two");
    Link(at + "/links/one", at + "/links/three");
    MakeDir(at + "/links/nested");
    Link(at + "/links/one", at + "/links/nested/five");
    MakeDir(at + "/sib");
    Link(at + "/links/one", at + "/sib/four");
    WriteFile(at + "/sib/own", 3000);
    MakeFile(at + "/sparse", 5000000000LL);
    WriteFile(at + "/full", 100000);
    for (const char* name : {"<h1>BIG", "a&b", "new\nline"}) {
      MakeDir(at + "/" + name);
      WriteFile(at + "/" + name + "/f", 5000);
    }
    MakeDir(at + "/inner");
    inner = std::make_unique<ScanTmpfs>(at + "/inner");
    WriteFile(at + "/inner/elsewhere", 70000);
  }
  bool ok() const { return fs.ok() && inner && inner->ok(); }

  std::string path;
  ScanTmpfs fs;
  std::unique_ptr<ScanTmpfs> inner;
};

TEST_F(ScanFiguresTest, EveryDirectoryTotalIsWhatDuAndFindSay) {
  FiguresDrive drive(tmp / "drive");
  if (!drive.ok()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  for (unsigned threads : {1u, 8u}) {
    SCOPED_TRACE(threads);
    ClearModel();
    ASSERT_EQ(ReadDrive(drive.path, {}, threads), ReadOk);
    int dirs = 0;
    for (const s_flinfo* n = &Root; n != nullptr; n = NextInSubtree(n, &Root)) {
      if (!IsDir(n) || n->name() == "inner") continue;
      const std::string path = NodeFullPath(n, true);
      SCOPED_TRACE(path);
      EXPECT_EQ(n->totclsize(), DuBytes(path));
      EXPECT_EQ(n->totsize(), DistinctFileBytes(path));
      ++dirs;
    }
    EXPECT_EQ(dirs, 7);
    const s_flinfo* inner = FindChild(&Root, "inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->count(), 0);
    EXPECT_EQ(inner->clsize, 0);
    EXPECT_EQ(Root.totsize(), 10000 + 3000 + 5000000000LL + 100000 + 3 * 5000);
    const s_flinfo* links = FindChild(&Root, "links");
    ASSERT_NE(links, nullptr);
    // Each line still shows its own entry.
    for (const char* name : {"one", "two", "three"}) {
      const s_flinfo* n = FindChild(links, name);
      ASSERT_NE(n, nullptr);
      EXPECT_EQ(n->size, 10000);
      EXPECT_NE(n->attr & kAttrHardLink, 0u);
    }
    EXPECT_EQ(FindChild(&Root, "full")->attr & kAttrHardLink, 0u);
  }

  // One link of three in a directory goes: the totals still agree.
  const std::string three = drive.path + "/links/three";
  ASSERT_TRUE(RemoveSubtree(FindChild(FindChild(&Root, "links"), "three")));
  ASSERT_EQ(unlink(three.c_str()), 0);
  EXPECT_EQ(FindChild(&Root, "links")->totclsize(), DuBytes(drive.path + "/links"));
  EXPECT_EQ(Root.totclsize(), DuBytes(drive.path));
  EXPECT_EQ(Root.totsize(), DistinctFileBytes(drive.path));
}

TEST_F(ScanFiguresTest, ADirectoryReadGivesItsLinksUnregistered) {
  FiguresDrive drive(tmp / "drive");
  if (!drive.ok()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  struct stat one;
  ASSERT_EQ(stat((drive.path + "/links/one").c_str(), &one), 0);
  for (unsigned threads : {1u, 8u}) {
    SCOPED_TRACE(threads);
    s_flinfo* top = NewDirNode();
    std::vector<LinkedNode> links;
    ASSERT_EQ(ReadDirectory(drive.path, top, {}, threads, &links), ReadOk);
    std::multiset<std::string> names;
    for (const LinkedNode& l : links) {
      EXPECT_EQ(l.inode, one.st_ino);
      EXPECT_EQ(l.node->attr & kAttrHardLink, 0u);
      names.insert(std::string(l.node->name()));
    }
    EXPECT_EQ(names, (std::multiset<std::string>{"one", "two", "three", "four", "five"}));
    // Every link counted, as CountLinksOnce expects to find them.
    EXPECT_EQ(top->totsize(), 5 * 10000 + 3000 + 5000000000LL + 100000 + 3 * 5000);
    // The device as the link table keys it: the same for every link.
    for (const LinkedNode& l : links) EXPECT_EQ(l.device, links.front().device);
  }
}

TEST_F(ScanFiguresTest, ABirthTimeOfZeroIsNoTime) {
  // Some file systems (this machine's ext4 root among them) report exactly
  // 0 s 0 ns for a birth time they did not record. Look for such entries
  // among the system's small folders.
  std::string dir;
  for (const std::string candidate : {"/usr/share/doc/adduser", "/usr/share/doc/bash", "/etc/apt", "/etc"}) {
    struct statx st;
    if (statx(AT_FDCWD, candidate.c_str(), 0, STATX_BTIME, &st) == 0 && (st.stx_mask & STATX_BTIME) &&
        st.stx_btime.tv_sec == 0 && st.stx_btime.tv_nsec == 0) {
      dir = candidate;
      break;
    }
  }
  if (dir.empty()) GTEST_SKIP() << "no folder here with unrecorded birth times";
  s_flinfo* top = NewDirNode();
  ASSERT_EQ(ReadDirectory(dir, top, {}, 1), ReadOk);
  int unrecorded = 0;
  for (const s_flinfo* c = top->child(); c != nullptr; c = c->next) {
    struct statx st;
    ASSERT_EQ(
        statx(AT_FDCWD, (dir + "/" + std::string(c->name())).c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &st),
        0);
    if (!(st.stx_mask & STATX_BTIME) || st.stx_btime.tv_sec != 0 || st.stx_btime.tv_nsec != 0) continue;
    ++unrecorded;
    EXPECT_FALSE(c->ctime().known()) << c->name();
    EXPECT_TRUE(c->mtime().known()) << c->name();
  }
  if (unrecorded == 0) GTEST_SKIP() << dir << " holds no entry with an unrecorded birth time";
}

}  // namespace
