/*
 * Tests the choice of a drive and the usage figures, first on made-up values and then on real
 * mounts. QueryDrive fills the global DriveInfo and, when it succeeds, calls the DriveUsageChanged
 * hook; UsedPercent works from the same global. Tests that touch either one therefore restore or
 * reset it, so that the next test starts clean. ChooseDrive gets its list and its test for an
 * answering drive as arguments and needs no mount. The TmpfsDriveTest fixture mounts a RAM disk,
 * and skips where that is not permitted.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "scan/drive_choice.h"
#include "scan/drive_info.h"

namespace {

TEST(UsedPercentTest, UsedOfUsedAndFreeTruncated) {
  struct Case {
    // 999 used and 1 free is 99.9 percent and must give 99, not 100. In the rows with UINT64_MAX /
    // 2 the sum still fits in 64 bits, but used times 100 does not, so the product needs the wider
    // arithmetic as well.
    uint64_t used, free;
    int percent;
  } cases[] = {
      {750, 250, 75},
      {999, 1, 99},
      {49'000'000, 1'000'000, 98},
      {1000, 0, 100},
      {0, 1000, 0},
      {0, 0, 0},  // nothing used or free: 0, not a division by zero
      {UINT64_MAX, 0, 100},
      {UINT64_MAX / 2, UINT64_MAX / 2, 50},
      {UINT64_MAX, UINT64_MAX, 50},  // the sum needs more than 64 bits
  };
  // UsedPercent takes no arguments and reads the global, so the test has to set it and put it
  // back.
  const TDriveInfo saved = DriveInfo;
  for (const Case& c : cases) {
    DriveInfo.UsedClusters = c.used;
    DriveInfo.FreeClusters = c.free;
    EXPECT_EQ(UsedPercent(), c.percent) << c.used << " used, " << c.free << " free";
  }
  DriveInfo = saved;
}

TEST(ChooseDriveTest, FallsBackToRootThenToTheFirstAnsweringDrive) {
  // The order of this list decides the last fallback, not the order of the answers: with "/"
  // silent, "/media/USB" and "/home" both answer, and "/home" wins because it is listed earlier.
  // When nothing answers the result is still "/", so a caller gets a path in every case here.
  const std::vector<std::string> listed = {"/", "/home", "/media/USB"};
  struct Case {
    const char* what;
    std::string wanted;
    std::vector<std::string> answering;
    std::string chosen;
  } cases[] = {
      {"a listed drive that answers", "/home", {"/", "/home"}, "/home"},
      {"empty means /", "", {"/", "/home"}, "/"},
      {"a drive that does not answer", "/media/USB", {"/", "/home"}, "/"},
      {"a mount point that is not listed", "/proc", {"/", "/proc"}, "/"},
      {"the whole value is the identifier", "/h", {"/", "/home"}, "/"},
      {"/ silent: the first listed that answers", "/gone", {"/media/USB", "/home"}, "/home"},
      {"nothing answers", "/home", {}, "/"},
  };
  for (const Case& c : cases) {
    auto answers = [&c](const std::string& id) {
      return std::find(c.answering.begin(), c.answering.end(), id) != c.answering.end();
    };
    EXPECT_EQ(ChooseDrive(c.wanted, listed, answers), c.chosen) << c.what;
  }
}

TEST(ValidDriveTest, KeepsTheRootAndReplacesWhatIsNotMounted) {
  EXPECT_EQ(ValidDrive("/"), "/");
  EXPECT_EQ(ValidDrive(""), "/");
  EXPECT_EQ(ValidDrive("/no/such/mount"), "/");
  EXPECT_EQ(ValidDrive("c"), "/");
}

TEST(ListDrivesTest, StartsWithTheRoot) {
  const std::vector<DriveEntry> drives = ListDrives();
  ASSERT_FALSE(drives.empty());
  EXPECT_EQ(drives.front().id, "/");
  EXPECT_TRUE(drives.front().text.starts_with("/ [")) << drives.front().text;
  // Sorting by id also explains why the root is in front: "/" is a prefix of every absolute path
  // and so compares lowest.
  EXPECT_TRUE(std::is_sorted(drives.begin(), drives.end(),
                             [](const DriveEntry& a, const DriveEntry& b) { return a.id < b.id; }));
}

TEST(QueryDriveTest, FailureChangesOnlyTheLetter) {
  // A file is neither a drive nor a folder.
  char pattern[] = "/tmp/moltaru-plain-XXXXXX";
  // mkstemp replaces the X characters in place, so the pattern must be a writable array, and the
  // name is copied from it only afterwards.
  const int fd = mkstemp(pattern);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string plainFile = pattern;
  // Filled with values that differ from a fresh TDriveInfo, so that a failed query that resets or
  // overwrites a field shows up in the checks below.
  TDriveInfo before;
  before.Letter = "/old";
  before.DriveType = 3;
  before.SectorsPerCluster = 1;
  before.BytesPerSector = 4096;
  before.TotalClusters = 1000;
  before.FreeClusters = 250;
  before.ClusterBytes = 4096;
  before.Compressed = true;
  // Static, so that the lambda can count without a capture. It is set to 0 by hand because a
  // static keeps its value when the test is repeated in one process.
  static int calls;
  calls = 0;
  DriveUsageChanged = [] { ++calls; };
  // Four ways to fail: a path that does not exist, a plain file, an empty name and a relative
  // path.
  for (const std::string& letter :
       {std::string("/no/such/mount"), plainFile, std::string(""), std::string("tmp")}) {
    DriveInfo = before;
    EXPECT_FALSE(QueryDrive(letter)) << letter;
    EXPECT_EQ(DriveInfo.Letter, letter);
    EXPECT_EQ(DriveInfo.DriveType, 3u);
    EXPECT_EQ(DriveInfo.BytesPerSector, 4096u);
    EXPECT_EQ(DriveInfo.TotalClusters, 1000u);
    EXPECT_EQ(DriveInfo.FreeClusters, 250u);
    EXPECT_EQ(DriveInfo.ClusterBytes, 4096);
    EXPECT_TRUE(DriveInfo.Compressed);
  }
  std::filesystem::remove(plainFile);
  EXPECT_EQ(calls, 0) << "a drive that does not answer leaves the usage display alone";
  DriveUsageChanged = nullptr;
  DriveInfo = TDriveInfo{};
}

// A 4 MiB tmpfs mounted under a temporary folder for the test's duration,
// in a mount namespace of this process's own where that can be had, so that
// a crashed test leaves no mount behind.
class TmpfsDriveTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A new mount namespace still passes mount events on to the one it was copied from while its
    // mounts are shared; making them private, down the whole tree, keeps the test's mounts inside.
    // Without the rights for unshare nothing happens here, and the mount in SetUp decides whether
    // the tests run.
    if (unshare(CLONE_NEWNS) == 0) mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
  }
  void SetUp() override {
    char pattern[] = "/tmp/moltaru-drive-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    // The space in the name matters: the kernel's mount tables write it as \040, while the listing
    // test expects the plain name.
    mountPoint_ = folder_ + "/ram disk";
    std::filesystem::create_directory(mountPoint_);
    if (mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=4m") != 0) {
      // Saved at once, because remove_all makes system calls of its own that may overwrite errno
      // before the message is built.
      const int error = errno;
      std::filesystem::remove_all(folder_);
      GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(error) << "); needs root";
    }
    mounted_ = true;
  }
  void TearDown() override {
    // Unmounting has to come before remove_all, which cannot delete a folder that is a mount
    // point. MNT_DETACH works even while the mount is busy. After a skip the folder is already
    // gone, and removing it again does no harm.
    if (mounted_) umount2(mountPoint_.c_str(), MNT_DETACH);
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    DriveUsageChanged = nullptr;
    DriveInfo = TDriveInfo{};
  }
  void Unmount() {
    ASSERT_EQ(umount2(mountPoint_.c_str(), MNT_DETACH), 0);
    // Keeps TearDown from unmounting a second time. If the ASSERT fails, it returns before this
    // line and TearDown tries again.
    mounted_ = false;
  }

  std::string folder_, mountPoint_;
  bool mounted_ = false;
};

TEST_F(TmpfsDriveTest, QueryDriveReadsARamDisk) {
  static int calls;
  calls = 0;
  DriveUsageChanged = [] { ++calls; };
  ASSERT_TRUE(QueryDrive(mountPoint_));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(DriveInfo.Letter, mountPoint_);
  EXPECT_EQ(DriveInfo.DriveType, kDriveRamDisk);
  EXPECT_EQ(DriveInfo.SectorsPerCluster, 1u);
  EXPECT_GT(DriveInfo.BytesPerSector, 0u);
  EXPECT_EQ(DriveInfo.ClusterBytes, static_cast<int32_t>(DriveInfo.BytesPerSector));
  // 4 MiB whatever the block size: with blocks of 4096 bytes, for example, it is 1024 clusters.
  EXPECT_EQ(DriveInfo.TotalClusters * DriveInfo.BytesPerSector, 4u << 20);
  EXPECT_EQ(DriveInfo.FreeClusters, DriveInfo.TotalClusters);
  EXPECT_EQ(UsedPercent(), 0);
  EXPECT_FALSE(DriveInfo.Compressed);

  {
    // The inner scope closes the stream, which flushes the data, before the drive is queried
    // again. 1 MiB of 4 MiB is used then: 256 of 1024 clusters with 4096-byte blocks, or 25
    // percent.
    std::ofstream file(mountPoint_ + "/one-mebibyte", std::ios::binary);
    const std::string block(1 << 20, 'x');
    file << block;
  }
  ASSERT_TRUE(QueryDrive(mountPoint_));
  EXPECT_EQ(DriveInfo.UsedClusters, (1u << 20) / DriveInfo.BytesPerSector);
  EXPECT_EQ(DriveInfo.TotalClusters - DriveInfo.FreeClusters, DriveInfo.UsedClusters);
  EXPECT_EQ(UsedPercent(), 25);
  EXPECT_EQ(calls, 2);
}

// Returns the command's standard output. Lines longer than the buffer arrive in pieces and are
// joined again. If the command cannot be started the result is empty, which the caller notices
// when sscanf finds no numbers.
std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

// An ext4 file system with half its blocks reserved for root: they count
// neither as used nor as free, exactly as df shows them.
TEST_F(TmpfsDriveTest, UsageOfAFileSystemWithReservedBlocksIsAsDfShowsIt) {
  const std::string image = folder_ + "/fs.img", disk = folder_ + "/ext4";
  std::filesystem::create_directory(disk);
  // The steps run in order and stop at the first failure, so nothing is mounted unless the image
  // was made. The test skips where mkfs.ext4, loop devices or the rights to mount are missing.
  if (std::system(("truncate -s 16M '" + image + "' && mkfs.ext4 -q -F -m 50 '" + image + "' >/dev/null 2>&1")
                      .c_str()) != 0 ||
      std::system(("mount -o loop '" + image + "' '" + disk + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no ext4 loop mount here";
  {
    std::ofstream file(disk + "/two-mebibytes", std::ios::binary);
    file << std::string(2 << 20, 'x');
  }
  ::sync();
  // The sync before this settles blocks that ext4 allocates late, so that QueryDrive and df count
  // the same ones. The result is kept and checked only after the unmount, since a failing ASSERT
  // returns at once and would leave the disk mounted inside the folder that TearDown removes.
  const bool queried = QueryDrive(disk);
  // With -B1 df reports bytes, and tail drops the heading, leaving one line with three numbers.
  const std::string df = CommandOutput("df -B1 --output=size,used,avail '" + disk + "' | tail -n 1");
  umount2(disk.c_str(), MNT_DETACH);
  ASSERT_TRUE(queried);
  unsigned long long size = 0, used = 0, avail = 0;
  ASSERT_EQ(std::sscanf(df.c_str(), "%llu %llu %llu", &size, &used, &avail), 3) << df;
  const uint64_t cluster = DriveInfo.BytesPerSector;
  EXPECT_EQ(DriveInfo.TotalClusters * cluster, size);
  EXPECT_EQ(DriveInfo.UsedClusters * cluster, used);
  EXPECT_EQ(DriveInfo.FreeClusters * cluster, avail);
  EXPECT_LT(used + avail, size) << "the reserved blocks are in neither";
  EXPECT_EQ(UsedPercent(), static_cast<int>(used * 100 / (used + avail)));
  // Counting the reserved blocks as used would give a higher figure. In round numbers, with 16 MiB
  // in total, 2 used and 6 available, the expected value is 2 of 8, or 25 percent, whereas 10 of
  // 16 would give 62.
  EXPECT_LT(UsedPercent(), static_cast<int>((size - avail) * 100 / size)) << "reserved is not used";
}

TEST_F(TmpfsDriveTest, ARamDiskIsListedAndValidUntilUnmounted) {
  const std::vector<DriveEntry> drives = ListDrives();
  auto entry =
      std::find_if(drives.begin(), drives.end(), [&](const DriveEntry& d) { return d.id == mountPoint_; });
  ASSERT_NE(entry, drives.end());
  EXPECT_EQ(entry->text, mountPoint_ + " [tmpfs]");
  EXPECT_EQ(ValidDrive(mountPoint_), mountPoint_);
  ASSERT_TRUE(QueryDrive(mountPoint_));
  // Kept to compare with the query after the unmount, which has to describe another kind of file
  // system.
  const TDriveInfo before = DriveInfo;

  Unmount();
  // The folder is still there: no longer a drive, it is a folder of the file
  // system above it.
  EXPECT_FALSE(IsMountPoint(mountPoint_));
  ASSERT_TRUE(QueryDrive(mountPoint_));
  EXPECT_NE(DriveInfo.MountPoint, mountPoint_);
  EXPECT_NE(DriveInfo.DriveType, before.DriveType);
  // ValidDrive accepts an existing folder as well as a mount point, so the path stays valid until
  // the folder itself is removed.
  EXPECT_EQ(ValidDrive(mountPoint_), mountPoint_);
  std::filesystem::remove(mountPoint_);
  EXPECT_EQ(ValidDrive(mountPoint_), "/") << "a missing folder falls back";
}

TEST_F(TmpfsDriveTest, AFolderDescribesTheFileSystemThatHoldsIt) {
  const std::string folder = mountPoint_ + "/a/b";
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(QueryDrive(mountPoint_));
  const TDriveInfo drive = DriveInfo;
  EXPECT_EQ(drive.MountPoint, mountPoint_);
  EXPECT_TRUE(IsMountPoint(mountPoint_));
  EXPECT_FALSE(IsMountPoint(folder));
  for (const std::string& letter : {folder, folder + "/"}) {
    // Cleared each time, so that values left by the query of the mount point cannot satisfy the
    // checks. Letter keeps the path as given, with its trailing slash, while MountPoint is the
    // same for both spellings.
    DriveInfo = TDriveInfo{};
    ASSERT_TRUE(QueryDrive(letter)) << letter;
    EXPECT_EQ(DriveInfo.Letter, letter);
    EXPECT_EQ(DriveInfo.MountPoint, mountPoint_);
    EXPECT_EQ(DriveInfo.DriveType, kDriveRamDisk);
    EXPECT_EQ(DriveInfo.TotalClusters, drive.TotalClusters);
    EXPECT_EQ(DriveInfo.ClusterBytes, drive.ClusterBytes);
  }
  EXPECT_EQ(FolderSelectorText(folder), folder + " [tmpfs]");
  EXPECT_EQ(ValidDrive(folder), folder) << "a folder read last time is kept";
  EXPECT_EQ(ValidDrive(folder + "/missing"), "/");
  EXPECT_EQ(ValidDrive("a/b"), "/") << "only absolute paths";
}

}  // namespace
