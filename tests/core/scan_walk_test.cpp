// The walk on hostile trees: directories swapped while the read runs,
// descriptors running out, mount points with control characters in their
// names. Nothing outside the tree is counted, nothing of it is lost, and a
// read that cannot be whole says so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "model/node.h"
#include "scan/reader.h"
#include "scan_fixture.h"
#include "settings/options.h"

namespace {

class ScanWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    CancelRequested = false;
    SetDefaultOptions();
    Options.Cluster = ClusterKind::Fixed;
    Options.ClusterSize = 4096;
  }
  void TearDown() override {
    SetListingHook(nullptr);
    ClearModel();
  }
  ScanTempDir tmp;
};

TEST_F(ScanWalkTest, ADirectorySwappedAfterItWasListedIsNotRead) {
  struct Case {
    const char* what;
    // Puts something else in the place of top/sub, which was listed as a
    // directory; false where that cannot be done here.
    std::function<bool(const std::string& top, const std::string& outside)> swap;
  };
  const std::vector<Case> cases = {
      {"a symbolic link to a folder outside",
       [](const std::string& top, const std::string& outside) {
         return rename((top + "/sub").c_str(), (top + "/../sub.old").c_str()) == 0 &&
                symlink(outside.c_str(), (top + "/sub").c_str()) == 0;
       }},
      {"another directory moved into its place",
       [](const std::string& top, const std::string& outside) {
         return rename((top + "/sub").c_str(), (top + "/../sub.old").c_str()) == 0 &&
                rename(outside.c_str(), (top + "/sub").c_str()) == 0;
       }},
      // Opening the name now leads into the mounted file system's root.
      {"a file system mounted over it",
       [](const std::string& top, const std::string&) {
         const std::string sub = top + "/sub";
         if (mount("tmpfs", sub.c_str(), "tmpfs", 0, "size=64m") != 0) return false;
         const int fd = open((sub + "/big").c_str(), O_WRONLY | O_CREAT, 0644);
         const bool made = fd >= 0 && ftruncate(fd, 50000000) == 0;
         if (fd >= 0) close(fd);
         return made;
       }},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string base = tmp / std::to_string(round++);
    const std::string top = base + "/top", outside = base + "/outside";
    MakeDir(base);
    MakeDir(top);
    MakeDir(top + "/sub");
    MakeFile(top + "/sub/own", 10);
    MakeDir(top + "/other");
    MakeFile(top + "/other/f", 1);
    MakeDir(outside);
    MakeFile(outside + "/big", 50000000);

    // The swap comes with the first entry listed after "sub" was examined:
    // in the top, or in "other" when "sub" came last; either way before the
    // plain walk enters "sub".
    bool sawSub = false, tried = false, swapped = false;
    SetListingHook([&](int, const char* name) {
      if (sawSub && !tried) {
        tried = true;
        swapped = c.swap(top, outside);
      }
      if (std::string_view(name) == "sub") sawSub = true;
    });
    s_flinfo* read = NewDirNode();
    const ReadResult result = ReadDirectory(top, read, {}, 1);
    SetListingHook(nullptr);
    umount2((top + "/sub").c_str(), MNT_DETACH | UMOUNT_NOFOLLOW);
    ASSERT_TRUE(tried);
    if (!swapped) continue;  // mounting is not allowed here
    ASSERT_EQ(result, ReadOk);
    const s_flinfo* sub = FindChild(read, "sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(IsDir(sub));
    EXPECT_EQ(sub->count(), 0);
    EXPECT_EQ(read->totsize(), 1);
  }
}

// Entries, directories and bytes of a read, as a child process reports them.
struct Counts {
  int result = -1;
  long long files = 0, dirs = 0, bytes = 0;
  bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& c) {
  return out << "result " << c.result << ", " << c.files << " files, " << c.dirs << " dirs, " << c.bytes
             << " bytes";
}

// Runs `read` in a child process, which can be starved of descriptors
// without harm to the test, and gives back what it read.
Counts InChild(const std::function<ReadResult(s_flinfo* top)>& readTree) {
  int channel[2];
  EXPECT_EQ(pipe(channel), 0);
  const pid_t child = fork();
  EXPECT_GE(child, 0);
  if (child == 0) {
    close(channel[0]);
    s_flinfo* top = NewDirNode();
    Counts c;
    c.result = readTree(top);
    c.files = CountFiles(top);
    c.dirs = CountDirs(top);
    c.bytes = top->totsize();
    const bool written = write(channel[1], &c, sizeof c) == sizeof c;
    _exit(written ? 0 : 1);
  }
  close(channel[1]);
  Counts c;
  const bool got = read(channel[0], &c, sizeof c) == sizeof c;
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(got && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return c;
}

// The descriptors of the process, all but `left` of those it may still open.
void TakeDescriptorsLeaving(int left) {
  std::vector<int> taken;
  for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;) taken.push_back(fd);
  for (int i = 0; i < left && !taken.empty(); ++i) {
    close(taken.back());
    taken.pop_back();
  }
}

// Three levels of directories below the top, 110 in all.
void MakeBranchingTree(const ScanTempDir& tmp) {
  for (int a = 0; a < 10; ++a) {
    const std::string dir = tmp / ("a" + std::to_string(a));
    MakeDir(dir);
    for (int b = 0; b < 5; ++b) {
      const std::string sub = dir + "/b" + std::to_string(b);
      MakeDir(sub);
      MakeDir(sub + "/c");
      for (int f = 0; f < 4; ++f) MakeFile(sub + "/c/f" + std::to_string(f), a * 100 + b * 10 + f);
      MakeFile(sub + "/g", 7);
    }
  }
  MakeFile(tmp / "a3/b2/trigger", 1);
}

TEST_F(ScanWalkTest, RunningOutOfDescriptorsIsWaitedOutOrFails) {
  MakeBranchingTree(tmp);
  const std::string top = tmp.path();
  s_flinfo* whole = NewDirNode();
  ASSERT_EQ(ReadDirectory(top, whole, {}, 1), ReadOk);
  const Counts expected{ReadOk, CountFiles(whole), CountDirs(whole), whole->totsize()};
  ASSERT_EQ(expected.dirs, 110);

  struct Case {
    const char* what;
    unsigned threads;
    std::function<void()> arrange;  // in the child, before the read
    Counts expected;
  };
  const std::vector<Case> cases = {
      {"a limit that leaves three descriptors for eight workers", 8,
       [] {
         const int lowestFree = open("/dev/null", O_RDONLY);
         close(lowestFree);
         const rlimit limit{rlim_t(lowestFree) + 3, rlim_t(lowestFree) + 3};
         setrlimit(RLIMIT_NOFILE, &limit);
       },
       expected},
      // The plain walk keeps the descriptors of a3 and a3/b2 for what is
      // below them; it gives them back and opens from the top instead.
      {"every descriptor taken while a3/b2 is listed", 1,
       [] {
         SetListingHook([](int, const char* name) {
           if (std::string_view(name) == "trigger") TakeDescriptorsLeaving(0);
         });
       },
       expected},
      {"no descriptor for a second listing", 4,
       [] {
         SetListingHook([](int, const char* name) {
           if (std::string_view(name) == "a5") TakeDescriptorsLeaving(0);
         });
       },
       Counts{ReadDriveError, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Counts got = InChild([&](s_flinfo* read) {
      c.arrange();
      return ReadDirectory(top, read, {}, c.threads);
    });
    if (c.expected.result == ReadDriveError) {
      EXPECT_EQ(got.result, ReadDriveError) << got;
    } else {
      EXPECT_EQ(got, c.expected);
    }
  }
}

int OpenDescriptors() {
  int n = 0;
  for (int fd = 0; fd < 4096; ++fd) n += fcntl(fd, F_GETFD) != -1 ? 1 : 0;
  return n;
}

TEST_F(ScanWalkTest, EveryDescriptorIsClosedAfterTheRead) {
  MakeBranchingTree(tmp);
  const int before = OpenDescriptors();
  for (unsigned threads : {1u, 8u}) {
    SCOPED_TRACE(threads);
    ASSERT_EQ(ReadDirectory(tmp.path(), NewDirNode(), {}, threads), ReadOk);
    EXPECT_EQ(OpenDescriptors(), before);
    SetListingHook([](int, const char* name) {
      if (std::string_view(name) == "trigger") CancelRequested = true;
    });
    EXPECT_EQ(ReadDirectory(tmp.path(), NewDirNode(), {}, threads), ReadCancelled);
    SetListingHook(nullptr);
    CancelRequested = false;
    EXPECT_EQ(OpenDescriptors(), before);
  }
}

TEST_F(ScanWalkTest, MountPointsWithControlCharactersStayWhole) {
  const std::string drive = tmp / "drive\vx";
  ScanTmpfs fs(drive);
  if (!fs.ok()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  MakeDir(drive + "/a");
  MakeFile(drive + "/a/one", 1000000);
  MakeDir(drive + "/src");
  MakeFile(drive + "/src/five", 5000000);
  const std::string bound = drive + "/a\rb";
  MakeDir(bound);
  ASSERT_EQ(mount((drive + "/src").c_str(), bound.c_str(), nullptr, MS_BIND, nullptr), 0);
  struct Unmount {
    std::string at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{bound};

  ClearModel();
  ASSERT_EQ(ReadDrive(drive), ReadOk);
  const s_flinfo* a = FindChild(&Root, "a");
  const s_flinfo* b = FindChild(&Root, "a\rb");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->totsize(), 1000000);
  EXPECT_EQ(b->count(), 0);
  EXPECT_EQ(Root.totsize(), 6000000);
}

}  // namespace
