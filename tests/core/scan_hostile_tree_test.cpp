// Trees made to stall a count of hard links: a deep chain of directories
// with many links at its bottom and near its top. A read of one counts every
// inode once, on any schedule, and hears Cancel while it counts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "model/hard_links.h"
#include "model/node.h"
#include "scan/reader.h"
#include "scan_fixture.h"
#include "settings/options.h"

namespace {

constexpr int kDepth = 3000;
constexpr int kInodes = 9000;
constexpr off_t kFileBytes = 1000;

class ScanHostileTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    CancelRequested = false;
    SetDefaultOptions();
    ClearModel();
    drive = tmp / "drive";
    tmpfs = std::make_unique<ScanTmpfs>(drive);
    if (!tmpfs->ok()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    ASSERT_NO_FATAL_FAILURE(Build());
  }
  void TearDown() override {
    CancelRequested = false;
    ClearModel();
  }

  // drive/top/ holds one link of each file, drive/d/d/.../d (kDepth deep)
  // two more.
  void Build() {
    const int root = open(drive.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(root, 0);
    ASSERT_EQ(mkdirat(root, "top", 0755), 0);
    const int top = openat(root, "top", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int fd = dup(root);
    for (int level = 0; level < kDepth; ++level) {
      ASSERT_EQ(mkdirat(fd, "d", 0755), 0);
      const int below = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ASSERT_GE(below, 0);
      close(fd);
      fd = below;
    }
    for (int i = 0; i < kInodes; ++i) {
      const std::string name = "f" + std::to_string(i);
      const int file = openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(file, 0);
      ASSERT_EQ(ftruncate(file, kFileBytes), 0);
      close(file);
      ASSERT_EQ(linkat(fd, name.c_str(), fd, (name + "b").c_str(), 0), 0);
      ASSERT_EQ(linkat(fd, name.c_str(), top, name.c_str(), 0), 0);
    }
    close(fd);
    close(top);
    close(root);
  }

  ScanTempDir tmp;
  std::string drive;
  std::unique_ptr<ScanTmpfs> tmpfs;
};

TEST_F(ScanHostileTreeTest, EveryInodeIsCountedOnceInEveryDirectory) {
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    ASSERT_EQ(ReadDrive(drive, {}, threads), ReadOk);
    constexpr int64_t kAll = int64_t{kInodes} * kFileBytes;
    EXPECT_EQ(Root.totsize(), kAll);
    const s_flinfo* chain = nullptr;
    for (const s_flinfo* c = Root.child(); c != nullptr; c = c->next) {
      if (c->name() == "top") {
        EXPECT_EQ(c->totsize(), kAll);
      }
      if (c->name() == "d") chain = c;
    }
    int levels = 0;
    while (chain != nullptr) {
      ++levels;
      if (chain->totsize() != kAll) {
        ADD_FAILURE() << "level " << levels << " holds " << chain->totsize();
        break;
      }
      const s_flinfo* below = nullptr;
      for (const s_flinfo* c = chain->child(); c != nullptr; c = c->next)
        if (IsDir(c)) below = c;
      chain = below;
    }
    EXPECT_EQ(levels, kDepth);
    EXPECT_EQ(AllLinks().size(), size_t{3} * kInodes);
    ClearModel();
  }
}

// With one thread nothing pumps during the walk: the pump that cancels is
// called while the links are counted.
TEST_F(ScanHostileTreeTest, CancelIsHeardWhileTheLinksAreCounted) {
  int pumped = 0;
  ReadProgress progress;
  progress.pump = [&pumped] {
    ++pumped;
    CancelRequested = true;
  };
  EXPECT_EQ(ReadDrive(drive, progress, 1), ReadCancelled);
  EXPECT_GE(pumped, 1);
  EXPECT_EQ(Root.child(), nullptr);
  EXPECT_TRUE(AllLinks().empty());
}

}  // namespace
