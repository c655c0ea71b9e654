// The figures of a read against du, find and df on a real file system: a
// tmpfs holding hard links in one directory and across sibling and nested
// ones, a sparse file, a written file, another file system mounted inside,
// a folder that an ordinary user cannot list, and awkward names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "child_process.h"
#include "model/hard_links.h"
#include "model/node.h"
#include "scan/drive_info.h"
#include "scan/reader.h"
#include "scan_fixture.h"
#include "settings/options.h"

namespace {

// Standard output of a program run without a shell, so that names with
// newlines, "<" or "&" pass as they are.
std::string Output(const std::vector<std::string>& argv) {
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(out[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status;
  waitpid(child, &status, 0);
  return text;
}

int64_t DuBytes(const std::string& path) {
  long long bytes = -1;
  std::sscanf(Output({"du", "-sxB1", path}).c_str(), "%lld", &bytes);
  return bytes;
}

struct Reference {
  int64_t size = 0, allocated = 0;
};

// From find: st_size of the distinct non-directory inodes below `path`, and
// the allocated bytes of every distinct inode on its device, itself included.
Reference FindReference(const std::string& path) {
  std::istringstream lines(Output({"find", path, "-xdev", "-printf", "%D %i %s %b %y\n"}));
  std::string line;
  uint64_t device = 0;
  bool first = true;
  std::set<std::pair<uint64_t, uint64_t>> seen;
  Reference r;
  while (std::getline(lines, line)) {
    unsigned long long dev, ino;
    long long size, blocks;
    char type;
    if (std::sscanf(line.c_str(), "%llu %llu %lld %lld %c", &dev, &ino, &size, &blocks, &type) != 5) continue;
    if (first) device = dev;
    first = false;
    if (dev != device || !seen.insert({dev, ino}).second) continue;
    if (type != 'd') r.size += size;
    r.allocated += blocks * 512;
  }
  return r;
}

// Every directory of the read that lies on the drive's own file system,
// checked against du and find; the mismatches as text.
std::string CompareEveryDirectory(const std::string& mountPoint) {
  std::ostringstream out;
  struct stat drive;
  stat(mountPoint.c_str(), &drive);
  for (const s_flinfo* d = &Root; d != nullptr; d = NextInSubtree(d, &Root)) {
    if (!IsDir(d)) continue;
    const std::string path = d == &Root ? mountPoint : mountPoint + NodeFullPath(d, false);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || st.st_dev != drive.st_dev) {
      // Not entered: occupies nothing, as du -x counts it.
      if (d->totclsize() != 0 || d->child() != nullptr)
        out << path << ": not entered, yet " << d->totclsize() << "\n";
      continue;
    }
    const int64_t du = DuBytes(path);
    const Reference find = FindReference(path);
    if (d->totclsize() != du) out << path << ": totclsize " << d->totclsize() << ", du -sxB1 " << du << "\n";
    if (d->totclsize() != find.allocated)
      out << path << ": totclsize " << d->totclsize() << ", find " << find.allocated << "\n";
    if (d->totsize() != find.size)
      out << path << ": totsize " << d->totsize() << ", find " << find.size << "\n";
  }
  return out.str();
}

class DuAgreement : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (unshare(CLONE_NEWNS) == 0) mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
  }

  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    SetDefaultOptions();
    ClearModel();
    drive_ = dir_ / "drive";
    tmpfs_ = std::make_unique<ScanTmpfs>(drive_);
    if (!tmpfs_->ok()) GTEST_SKIP() << "cannot mount a tmpfs here";
    Build();
  }
  void TearDown() override {
    if (!inner_.empty()) umount2(inner_.c_str(), MNT_DETACH);
    ClearModel();
    ResetModel();
    DriveInfo = TDriveInfo{};
  }

  void Write(const std::string& rel, size_t bytes) {
    std::ofstream(drive_ + "/" + rel, std::ios::binary) << std::string(bytes, 'x');
  }
  void HardLink(const std::string& from, const std::string& to) {
    ASSERT_EQ(link((drive_ + "/" + from).c_str(), (drive_ + "/" + to).c_str()), 0) << to;
  }

  void Build() {
    for (const char* d : {"links", "links/one", "links/sibling", "links/one/nested", "links/one/nested/deep",
                          "files", "inner", "locked", "names"})
      MakeDir(drive_ + "/" + d);
    Write("links/one/file", 1'000'000);
    HardLink("links/one/file", "links/one/again");          // one directory
    HardLink("links/one/file", "links/sibling/file");       // a sibling directory
    HardLink("links/one/file", "links/one/nested/deep/f");  // nested
    Write("links/three", 70'000);                           // three links, for the delete
    HardLink("links/three", "links/one/three");
    HardLink("links/three", "links/sibling/three");
    MakeFile(drive_ + "/files/sparse", 5'000'000'000);
    Write("files/written", 300'001);
    Write("locked/hidden", 5 << 20);
    chmod((drive_ + "/locked").c_str(), 0);
    Write("names/a<b&c", 10);
    Write("names/<h1>BIG</h1>", 20);
    Write("names/line\nbreak", 30);
    for (const char* old : {"names/old1800", "names/old1899"}) Write(old, 1);
    Output({"touch", "-d", "1800-01-01 12:00 UTC", drive_ + "/names/old1800"});
    Output({"touch", "-d", "1899-12-29 06:00 UTC", drive_ + "/names/old1899"});
    inner_ = drive_ + "/inner";
    ASSERT_EQ(mount("tmpfs", inner_.c_str(), "tmpfs", 0, "size=8m"), 0);
    std::ofstream(inner_ + "/elsewhere", std::ios::binary) << std::string(1 << 20, 'y');
  }

  ScanTempDir dir_;
  std::string drive_, inner_;
  std::unique_ptr<ScanTmpfs> tmpfs_;
};

TEST_F(DuAgreement, EveryDirectoryAgreesWithDuAndFindWhateverTheWorkers) {
  for (unsigned threads : {1u, 0u}) {
    SCOPED_TRACE(threads);
    ClearModel();
    ASSERT_EQ(ReadDrive(drive_, {}, threads), ReadOk);
    EXPECT_EQ(CompareEveryDirectory(drive_), "");
    const s_flinfo* files = FindChild(&Root, "files");
    ASSERT_NE(files, nullptr);
    const s_flinfo* sparse = FindChild(files, "sparse");
    EXPECT_EQ(sparse->size, 5'000'000'000);
    EXPECT_EQ(ClusterOccupancy(sparse), 0);
    const s_flinfo* links = FindChild(&Root, "links");
    EXPECT_NE(FindChild(FindChild(links, "one"), "again")->attr & kAttrHardLink, 0u);
    EXPECT_EQ(FindChild(files, "written")->attr & kAttrHardLink, 0u);
    EXPECT_EQ(links->totsize(), 1'000'000 + 70'000);
    // As root the folder of mode 000 reads like any other.
    EXPECT_EQ(FindChild(&Root, "locked")->attr & kAttrUnreadable, 0u);
  }
}

TEST_F(DuAgreement, AnOrdinaryUserSeesTheUnreadableFolderMarked) {
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  const ChildOutcome outcome = RunInChild([&] {
    close(channel[0]);
    if (!BecomeNobody()) return kChildCannotSetUp;
    std::string report;
    if (ReadDrive(drive_, {}, 0) != ReadOk) report = "read failed\n";
    report += CompareEveryDirectory(drive_);
    const s_flinfo* locked = FindChild(&Root, "locked");
    if (locked == nullptr || (locked->attr & kAttrUnreadable) == 0) report += "locked is not marked\n";
    if (locked != nullptr && locked->totsize() != 0) report += "locked shows what it could not read\n";
    const s_flinfo* names = FindChild(&Root, "names");
    if (names == nullptr || (names->attr & kAttrUnreadable) != 0) report += "a readable folder is marked\n";
    (void)!write(channel[1], report.data(), report.size());
    return 0;
  });
  close(channel[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<size_t>(n));
  close(channel[0]);
  if (outcome.exited && outcome.code == kChildCannotSetUp) GTEST_SKIP() << "cannot become nobody";
  ASSERT_TRUE(outcome.exited && outcome.code == 0) << outcome.code;
  EXPECT_EQ(report, "");
}

TEST_F(DuAgreement, DriveFiguresAreDfs) {
  ASSERT_EQ(ReadDrive(drive_, {}, 0), ReadOk);
  unsigned long long size = 0, used = 0, avail = 0;
  const std::string df = Output({"df", "-B1", "--output=size,used,avail", drive_});
  ASSERT_EQ(std::sscanf(df.substr(df.find('\n') + 1).c_str(), "%llu %llu %llu", &size, &used, &avail), 3)
      << df;
  EXPECT_EQ(DriveInfo.TotalClusters * uint64_t(DriveInfo.ClusterBytes), size);
  EXPECT_EQ(DriveInfo.UsedClusters * uint64_t(DriveInfo.ClusterBytes), used);
  EXPECT_EQ(DriveInfo.FreeClusters * uint64_t(DriveInfo.ClusterBytes), avail);
  EXPECT_EQ(UsedPercent(), static_cast<int>(used * 100 / (used + avail)));
}

// Each delete of one of three links, on the disk and in the model, leaves
// every total as du then finds it.
TEST_F(DuAgreement, DeletingOneOfThreeLinksKeepsEveryDirectoryRight) {
  ASSERT_EQ(ReadDrive(drive_, {}, 0), ReadOk);
  for (const std::string rel : {"links/one/three", "links/three", "links/sibling/three"}) {
    SCOPED_TRACE(rel);
    s_flinfo* n = &Root;
    std::istringstream parts(rel);
    for (std::string part; n != nullptr && std::getline(parts, part, '/');) n = FindChild(n, part);
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(unlink((drive_ + "/" + rel).c_str()), 0);
    ASSERT_TRUE(RemoveSubtree(n));
    EXPECT_EQ(CompareEveryDirectory(drive_), "");
  }
}

// A directory read again after links were added and removed on the disk, to
// inodes that are linked from outside that directory too. (A file that had
// a single link at the read and gains one inside the directory is counted
// twice above it until the drive is read again: its first node was never
// registered.)
TEST_F(DuAgreement, ReadingADirectoryAgainKeepsEveryDirectoryRight) {
  ASSERT_EQ(ReadDrive(drive_, {}, 0), ReadOk);
  ASSERT_EQ(unlink((drive_ + "/links/one/again").c_str()), 0);
  HardLink("links/sibling/file", "links/sibling/more");
  HardLink("links/three", "links/sibling/three again");
  Write("links/sibling/new", 12'345);
  s_flinfo* sibling = FindChild(FindChild(&Root, "links"), "sibling");
  for (unsigned threads : {1u, 0u}) {
    SCOPED_TRACE(threads);
    std::vector<LinkedNode> links;
    s_flinfo* fresh = NewNode(ModelArena(), sibling->name(), true);
    fresh->attr = kAttrDirectory;
    ASSERT_EQ(ReadDirectory(drive_ + "/links/sibling/", fresh, {}, threads, &links), ReadOk);
    ReplaceChildren(sibling, fresh, links);
    s_flinfo* one = FindChild(FindChild(&Root, "links"), "one");
    if (s_flinfo* again = FindChild(one, "again")) {
      ASSERT_TRUE(RemoveSubtree(again));
    }
    EXPECT_EQ(CompareEveryDirectory(drive_), "");
  }
}

// Sparse files of the largest size a file system allows: every total stops
// at the largest value instead of wrapping, whatever the workers.
TEST(SaturatingTotals, ReadTotalsStopAtTheLargestValue) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  ScanTempDir dir;
  ScanTmpfs tmpfs(dir / "drive");
  if (!tmpfs.ok()) GTEST_SKIP() << "cannot mount a tmpfs here";
  const std::string drive = dir / "drive";
  MakeDir(drive + "/d");
  for (const char* name : {"/a", "/b", "/d/c", "/d/e"}) MakeFile(drive + name, INT64_MAX);
  for (unsigned threads : {1u, 0u}) {
    SCOPED_TRACE(threads);
    ClearModel();
    ASSERT_EQ(ReadDrive(drive, {}, threads), ReadOk);
    EXPECT_EQ(FindChild(&Root, "d")->totsize(), INT64_MAX);
    EXPECT_EQ(Root.totsize(), INT64_MAX);
    EXPECT_EQ(Root.totclsize(), 0);
  }
  ClearModel();
  ResetModel();
}

}  // namespace
