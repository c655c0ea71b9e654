// The reader over real fixture trees: what becomes a node and with which
// fields, what is entered, and that every schedule builds the same tree.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "model/node.h"
#include "scan/drive_info.h"
#include "scan/reader.h"
#include "scan_fixture.h"
#include "settings/options.h"
#include "time_fixture.h"

namespace {

class ScanReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    CancelRequested = false;
    SetDefaultOptions();
    Options.Cluster = ClusterKind::Fixed;  // a fixed cluster, whatever the drive
    Options.ClusterSize = 4096;
  }
  void TearDown() override {
    SetListingHook(nullptr);
    CancelRequested = false;
    ClearModel();
  }
  ScanTempDir tmp;
};

std::string TimeText(FileInstant t) {
  return t.known() ? std::to_string(t.seconds()) + "." + std::to_string(t.millisecond()) : "none";
}

// One line per node, in pre-order, with every field the read sets.
std::string Describe(const s_flinfo* top) {
  std::string out;
  for (const s_flinfo* n = top; n != nullptr; n = NextInSubtree(n, top)) {
    int depth = 0;
    for (const s_flinfo* p = n; p != top; p = p->parent) ++depth;
    out += std::to_string(depth) + " " + std::string(n->name()) + " attr=" + std::to_string(n->attr) +
           " size=" + std::to_string(n->size) + " tot=" + std::to_string(n->totsize()) +
           " cl=" + std::to_string(n->clsize) + " totcl=" + std::to_string(n->totclsize()) +
           " count=" + std::to_string(n->count()) + " t=" + TimeText(n->ctime()) + "," +
           TimeText(n->atime()) + "," + TimeText(n->mtime()) + "\n";
  }
  return out;
}

// Totals, counts, occupancies (4096-byte clusters) and links as every
// complete read leaves them.
void ExpectTotalsConsistent(const s_flinfo* top) {
  for (const s_flinfo* n = top; n != nullptr; n = NextInSubtree(n, top)) {
    if (!IsDir(n)) {
      EXPECT_EQ(ClusterOccupancy(n), (n->size + 4095) / 4096 * 4096) << n->name();
      EXPECT_EQ(n->totsize(), 0) << n->name();
      EXPECT_EQ(n->child(), nullptr) << n->name();
      continue;
    }
    int64_t total = 0, clusters = n->clsize;
    int32_t count = 0;
    for (const s_flinfo* c = n->child(); c != nullptr; c = c->next) {
      EXPECT_EQ(c->parent, n) << c->name();
      total += IsDir(c) ? c->totsize() : c->size;
      clusters += IsDir(c) ? c->totclsize() : ClusterOccupancy(c);
      ++count;
    }
    EXPECT_EQ(n->clsize, 4096) << n->name();
    EXPECT_EQ(n->totsize(), total) << n->name();
    EXPECT_EQ(n->totclsize(), clusters) << n->name();
    EXPECT_EQ(n->count(), count) << n->name();
  }
}

TEST_F(ScanReaderTest, EveryEntryBecomesANodeWithItsSizeAndAttributes) {
  MakeFile(tmp / "empty", 0);
  MakeFile(tmp / "one", 1);
  MakeFile(tmp / "page", 4096);
  MakeFile(tmp / "page_plus", 4097);
  MakeFile(tmp / "huge", 5000000000LL);
  MakeFile(tmp / ".hidden", 3);
  MakeFile(tmp / "readonly", 2);
  ASSERT_EQ(chmod((tmp / "readonly").c_str(), 0444), 0);
  ASSERT_EQ(mkfifo((tmp / "fifo").c_str(), 0644), 0);
  MakeDir(tmp / "sub");
  MakeFile(tmp / "sub/inner", 7);
  MakeDir(tmp / ".hiddendir");
  ASSERT_EQ(symlink("sub", (tmp / "link_to_sub").c_str()), 0);
  ASSERT_EQ(symlink("loop_b", (tmp / "loop_a").c_str()), 0);
  ASSERT_EQ(symlink("loop_a", (tmp / "loop_b").c_str()), 0);
  const std::string notUtf8 = "bad\xff\xfe name";
  MakeFile(tmp / notUtf8, 5);

  s_flinfo* top = NewDirNode();
  ASSERT_EQ(ReadDirectory(tmp.path() + "/", top), ReadOk);

  struct Expected {
    std::string name;
    uint32_t attr;
    int64_t size;
  };
  const std::vector<Expected> table = {
      {"empty", 0x20, 0},
      {"one", 0x20, 1},
      {"page", 0x20, 4096},
      {"page_plus", 0x20, 4097},
      {"huge", 0x20, 5000000000LL},
      {".hidden", 0x22, 3},
      {"readonly", 0x21, 2},
      {"fifo", 0x04, 0},
      {"sub", 0x10, 0},
      {".hiddendir", 0x12, 0},
      {"link_to_sub", 0x400, 3},  // the link's own size: "sub"
      {"loop_a", 0x400, 6},
      {"loop_b", 0x400, 6},
      {notUtf8, 0x20, 5},
  };
  EXPECT_EQ(top->count(), static_cast<int32_t>(table.size()));
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    const s_flinfo* n = FindChild(top, e.name);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->attr, e.attr);
    EXPECT_EQ(n->size, e.size);
    EXPECT_EQ(n->parent, top);
  }
  EXPECT_EQ(FindChild(top, "."), nullptr);
  EXPECT_EQ(FindChild(top, ".."), nullptr);
  EXPECT_EQ(FindChild(top, "sub")->count(), 1);
  EXPECT_EQ(FindChild(top, "link_to_sub")->child(), nullptr);
  EXPECT_EQ(top->totsize(), 0 + 1 + 4096 + 4097 + 5000000000LL + 3 + 2 + 7 + 3 + 6 + 6 + 5);
  ExpectTotalsConsistent(top);
}

TEST_F(ScanReaderTest, TimesAreTheInstantsOfTheEntry) {
  MakeFile(tmp / "dated", 1);
  const timespec times[2] = {{1700000000, 250000000}, {1600000000, 999999999}};
  ASSERT_EQ(utimensat(AT_FDCWD, (tmp / "dated").c_str(), times, 0), 0);
  struct statx st;
  ASSERT_EQ(statx(AT_FDCWD, (tmp / "dated").c_str(), 0, STATX_BTIME, &st), 0);

  s_flinfo* top = NewDirNode();
  ASSERT_EQ(ReadDirectory(tmp.path(), top), ReadOk);
  const s_flinfo* n = FindChild(top, "dated");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->atime(), FileInstant::FromUnix(1700000000, 250000000));
  EXPECT_EQ(n->atime().millisecond(), 250u);
  EXPECT_EQ(n->mtime(), FileInstant::FromUnix(1600000000, 999999999));
  const FileInstant birth = (st.stx_mask & STATX_BTIME)
                                ? FileInstant::FromUnix(st.stx_btime.tv_sec, st.stx_btime.tv_nsec)
                                : FileInstant{};
  EXPECT_EQ(n->ctime(), birth);
}

TEST_F(ScanReaderTest, AnUnreadableDirectoryIsMarkedAndKeepsWhatCouldBeRead) {
  MakeDir(tmp / "open");
  MakeFile(tmp / "open/visible", 10);
  MakeDir(tmp / "closed");
  MakeFile(tmp / "closed/secret", 1000);
  ASSERT_EQ(chmod((tmp / "closed").c_str(), 0700), 0);
  // Its names can be listed, but nothing in it examined.
  MakeDir(tmp / "names_only");
  MakeFile(tmp / "names_only/unseen", 2000);
  ASSERT_EQ(chmod((tmp / "names_only").c_str(), 0744), 0);

  // Root reads every directory: the read runs in a child that gave up its
  // privileges for good.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
      _exit(10);
    for (unsigned threads : {1u, 4u}) {
      s_flinfo* top = NewDirNode();
      if (ReadDirectory(tmp.path(), top, {}, threads) != ReadOk) _exit(11);
      const s_flinfo* closed = FindChild(top, "closed");
      const s_flinfo* open = FindChild(top, "open");
      const s_flinfo* namesOnly = FindChild(top, "names_only");
      if (closed == nullptr || open == nullptr || namesOnly == nullptr) _exit(12);
      if (closed->count() != 0 || closed->child() != nullptr || closed->totsize() != 0) _exit(13);
      if (open->count() != 1 || top->totsize() != 10) _exit(14);
      if ((closed->attr & kAttrUnreadable) == 0 || (namesOnly->attr & kAttrUnreadable) == 0) _exit(15);
      if ((open->attr & kAttrUnreadable) != 0 || (top->attr & kAttrUnreadable) != 0) _exit(16);
      const s_flinfo* unseen = FindChild(namesOnly, "unseen");
      if (unseen == nullptr || unseen->size != 0 || unseen->mtime().known()) _exit(17);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "10: could not drop privileges, 11-14: wrong tree, 15-16: wrong marks, 17: wrong entry";
}

TEST_F(ScanReaderTest, AnEntryThatVanishesWhileListedIsLeftOut) {
  MakeFile(tmp / "stays", 1);
  MakeFile(tmp / "goes", 2);
  MakeFile(tmp / "also_stays", 4);
  SetListingHook([](int dirFd, const char* name) {
    if (std::string_view(name) == "goes") unlinkat(dirFd, name, 0);
  });
  s_flinfo* top = NewDirNode();
  ASSERT_EQ(ReadDirectory(tmp.path(), top), ReadOk);
  EXPECT_EQ(FindChild(top, "goes"), nullptr);
  EXPECT_NE(FindChild(top, "stays"), nullptr);
  EXPECT_NE(FindChild(top, "also_stays"), nullptr);
  EXPECT_EQ(top->count(), 2);
  EXPECT_EQ(top->totsize(), 5);
}

// 40 directories of 5 files each under the top, and one more level below
// each: 81 directories in all.
void MakeWideTree(const ScanTempDir& tmp) {
  for (int d = 0; d < 40; ++d) {
    const std::string dir = tmp / ("d" + std::to_string(d));
    MakeDir(dir);
    MakeDir(dir + "/below");
    for (int f = 0; f < 5; ++f) MakeFile(dir + "/f" + std::to_string(f), d * 10 + f);
  }
}

TEST_F(ScanReaderTest, CancelStopsTheReadWithoutEnteringTheRest) {
  MakeWideTree(tmp);
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    CancelRequested = false;
    SetListingHook([](int, const char* name) {
      if (std::string_view(name) == "f3") CancelRequested = true;
    });
    const uint32_t before = DirsRead;
    s_flinfo* top = NewDirNode();
    EXPECT_EQ(ReadDirectory(tmp.path(), top, {}, threads), ReadCancelled);
    // The top and the first directory that met "f3", plus at most one being
    // entered by each other worker.
    EXPECT_LE(DirsRead - before, 2 + threads);
  }
}

TEST_F(ScanReaderTest, ProgressComesEveryTenthDirectoryAcrossReads) {
  // The top and 24 directories below it: 25 directories per read.
  for (int d = 0; d < 24; ++d) MakeDir(tmp / ("d" + std::to_string(d)));
  DirsRead = 0;  // as at program start
  std::vector<std::string> paths;
  ReadProgress progress;
  progress.update = [&paths](const std::string& path) { paths.push_back(path); };

  // The n-th directory entered is the n-th in pre-order.
  auto nthDirPath = [this](const s_flinfo* top, int n) {
    for (const s_flinfo* p = top; p != nullptr; p = NextInSubtree(p, top)) {
      if (IsDir(p) && --n == 0)
        return p == top ? tmp.path() + "/" : tmp.path() + "/" + std::string(p->name()) + "/";
    }
    return std::string("(none)");
  };

  s_flinfo* first = NewDirNode();
  ASSERT_EQ(ReadDirectory(tmp.path(), first, progress, 1), ReadOk);
  EXPECT_EQ(paths, (std::vector<std::string>{nthDirPath(first, 10), nthDirPath(first, 20)}));

  paths.clear();
  s_flinfo* second = NewDirNode();
  ASSERT_EQ(ReadDirectory(tmp.path(), second, progress, 1), ReadOk);
  EXPECT_EQ(paths, (std::vector<std::string>{nthDirPath(second, 5), nthDirPath(second, 15),
                                             nthDirPath(second, 25)}));
  EXPECT_EQ(DirsRead, 50u);
}

TEST_F(ScanReaderTest, WorkersReportPathsAndLetTheCallerPump) {
  MakeWideTree(tmp);
  // Once the root and a dozen directories are listed, the workers wait until
  // the caller has been given a path and has pumped, so the read cannot
  // outrun it; only a caller that is never called waits out the deadline.
  std::atomic<int> entries = 0;
  std::atomic<bool> seenPath = false;
  std::atomic<int> pumps = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  SetListingHook([&](int, const char*) {
    if (++entries <= 40 + 6 * 12) return;
    while (!(seenPath && pumps > 0) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::string> paths;
  bool otherThread = false;
  ReadProgress progress;
  progress.update = [&](const std::string& path) {
    paths.push_back(path);
    seenPath = true;
    otherThread |= std::this_thread::get_id() != caller;
  };
  progress.pump = [&] {
    ++pumps;
    otherThread |= std::this_thread::get_id() != caller;
  };
  s_flinfo* top = NewDirNode();
  ASSERT_EQ(ReadDirectory(tmp.path(), top, progress, 4), ReadOk);
  EXPECT_FALSE(otherThread);
  EXPECT_GT(pumps, 0);
  ASSERT_FALSE(paths.empty());
  for (const std::string& path : paths) {
    EXPECT_TRUE(path.starts_with(tmp.path() + "/")) << path;
    EXPECT_EQ(path.back(), '/') << path;
  }
}

TEST_F(ScanReaderTest, ParallelReadBuildsTheSequentialTree) {
  MakeWideTree(tmp);
  MakeDir(tmp / "d3/below/deeper");
  for (int f = 0; f < 300; ++f) MakeFile(tmp / ("d3/below/deeper/n" + std::to_string(f)), f * 4099);
  ASSERT_EQ(symlink("d3", (tmp / "d3link").c_str()), 0);

  // The first listing of a new directory moves its access time: read once
  // before comparing.
  ASSERT_EQ(ReadDirectory(tmp.path(), NewDirNode(), {}, 1), ReadOk);
  s_flinfo* sequential = NewDirNode();
  ASSERT_EQ(ReadDirectory(tmp.path(), sequential, {}, 1), ReadOk);
  const std::string expected = Describe(sequential);
  for (unsigned threads : {2u, 8u, 0u}) {
    SCOPED_TRACE(threads);
    s_flinfo* parallel = NewDirNode();
    ReadTally tally;
    ASSERT_EQ(ReadDirectory(tmp.path(), parallel, {}, threads, nullptr, &tally), ReadOk);
    EXPECT_EQ(Describe(parallel), expected);
    ExpectTotalsConsistent(parallel);
    EXPECT_EQ(tally.directories, static_cast<uint64_t>(CountDirs(parallel)));
    EXPECT_EQ(tally.entries, static_cast<uint64_t>(CountDirs(parallel) + CountFiles(parallel)));
  }
  // The occupancies summed during the walk are the ones the model computes.
  RecomputeOccupancy(sequential);
  EXPECT_EQ(Describe(sequential), expected);
  EXPECT_EQ(sequential->count(), 41);
}

// A directory of 3,000 files with names of 2 to 201 bytes, several
// buffer-fulls of listing, beside a few small ones.
void MakeLargeDirectory(const ScanTempDir& tmp) {
  for (int d = 0; d < 4; ++d) {
    MakeDir(tmp / ("small" + std::to_string(d)));
    MakeFile(tmp / ("small" + std::to_string(d) + "/f"), d);
  }
  MakeDir(tmp / "large");
  MakeDir(tmp / "large/sub");
  MakeFile(tmp / "large/sub/f", 5);
  for (int f = 0; f < 3000; ++f)
    MakeFile(tmp / ("large/n" + std::to_string(f) + std::string(f % 200, 'x')), f * 7);
}

TEST_F(ScanReaderTest, ALargeDirectoryIsExaminedByIdleWorkersIntoTheSameTree) {
  MakeLargeDirectory(tmp);
  ASSERT_EQ(ReadDirectory(tmp.path(), NewDirNode(), {}, 1), ReadOk);
  s_flinfo* sequential = NewDirNode();
  ASSERT_EQ(ReadDirectory(tmp.path(), sequential, {}, 1), ReadOk);
  const std::string expected = Describe(sequential);

  // The thread that examines the first name of "large" slows down until
  // another thread examines one too. The small directories are done long
  // before its first buffer-full is, so later ones are shared: only a read
  // that never shares them keeps one examiner (and takes 3 s longer).
  std::mutex mutex;
  std::set<std::thread::id> examiners;
  std::optional<std::thread::id> first;
  SetListingHook([&](int, const char* name) {
    if (name[0] != 'n') return;
    bool slow;
    {
      std::lock_guard lock(mutex);
      const std::thread::id self = std::this_thread::get_id();
      examiners.insert(self);
      if (!first) first = self;
      slow = examiners.size() < 2 && *first == self;
    }
    if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  s_flinfo* parallel = NewDirNode();
  ASSERT_EQ(ReadDirectory(tmp.path(), parallel, {}, 8), ReadOk);
  EXPECT_GE(examiners.size(), 2u);
  EXPECT_EQ(Describe(parallel), expected);
  ExpectTotalsConsistent(parallel);

  // Entries that vanish while they are examined by other workers are left
  // out; a Cancel among them ends the read.
  std::atomic<int> gone = 0;
  SetListingHook([&](int dirFd, const char* name) {
    if (name[0] == 'n' && std::atoi(name + 1) % 100 == 0 && unlinkat(dirFd, name, 0) == 0) ++gone;
  });
  s_flinfo* thinned = NewDirNode();
  ASSERT_EQ(ReadDirectory(tmp.path(), thinned, {}, 8), ReadOk);
  EXPECT_EQ(gone, 30);
  EXPECT_EQ(FindChild(thinned, "large")->count(), 3001 - 30);
  ExpectTotalsConsistent(thinned);
  SetListingHook([](int, const char* name) {
    if (std::string_view(name).starts_with("n1501")) CancelRequested = true;
  });
  EXPECT_EQ(ReadDirectory(tmp.path(), NewDirNode(), {}, 8), ReadCancelled);
}

TEST_F(ScanReaderTest, TheDefaultWorkersFollowTheCoresTheProgramMayUse) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  if (CPU_COUNT(&before) < 3) GTEST_SKIP() << "fewer than 3 cores";
  const auto runOn = [&](int cores) {
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int cpu = 0, taken = 0; taken < cores; ++cpu) {
      if (CPU_ISSET(cpu, &before)) {
        CPU_SET(cpu, &some);
        ++taken;
      }
    }
    EXPECT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    return DefaultReaderThreads();
  };
  EXPECT_EQ(runOn(1), 8u);
  EXPECT_EQ(runOn(3), 10u);
  sched_setaffinity(0, sizeof before, &before);
}

// A chain of `levels` directories named "d", made and removed relative to a
// descriptor: their paths are far too long for any path call.
void MakeChain(const std::string& top, int levels) {
  int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int i = 0; i < levels; ++i) {
    ASSERT_EQ(mkdirat(fd, "d", 0755), 0) << i;
    const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
    close(fd);
    ASSERT_GE(next, 0);
    fd = next;
  }
  close(fd);
}

// A file of `size` bytes at the bottom of a chain of `levels` "d" directories.
void MakeFileAtDepth(const std::string& top, int levels, const char* name, off_t size) {
  int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < levels && fd >= 0; ++i) {
    const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
  }
  ASSERT_GE(fd, 0);
  const int file = openat(fd, name, O_WRONLY | O_CREAT, 0644);
  close(fd);
  ASSERT_GE(file, 0);
  ASSERT_EQ(ftruncate(file, size), 0);
  close(file);
}

void RemoveChain(const std::string& top) {
  int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
  int depth = 0;
  for (int next; fd >= 0 && (next = openat(fd, "d", O_RDONLY | O_DIRECTORY)) >= 0; ++depth) {
    close(fd);
    fd = next;
  }
  if (fd >= 0) {
    // The file at the bottom, if any.
    unlinkat(fd, "deepest", 0);
  }
  for (; depth > 0 && fd >= 0; --depth) {
    const int parent = openat(fd, "..", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = parent;
    if (fd >= 0) unlinkat(fd, "d", AT_REMOVEDIR);
  }
  if (fd >= 0) close(fd);
}

TEST_F(ScanReaderTest, ATwentyThousandLevelTreeReadsWhole) {
  constexpr int kLevels = 20000;
  // On a tmpfs the chain goes with the unmount; removing it from a disk file
  // system takes a long while.
  const std::string top = tmp / "chain";
  ScanTmpfs fs(top);
  struct ChainRemover {
    std::string top;
    ~ChainRemover() {
      if (!top.empty()) RemoveChain(top);
    }
  } remover{fs.ok() ? std::string() : top};
  MakeChain(top, kLevels);
  MakeFileAtDepth(top, kLevels, "deepest", 12345);

  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    s_flinfo* read = NewDirNode();
    ASSERT_EQ(ReadDirectory(top, read, {}, threads), ReadOk);
    int levels = 0;
    const s_flinfo* n = read;
    while (n->child() != nullptr && IsDir(n->child())) {
      ASSERT_EQ(n->count(), 1);
      n = n->child();
      ++levels;
    }
    EXPECT_EQ(levels, kLevels);
    ASSERT_EQ(n->count(), 1);
    EXPECT_EQ(n->child()->name(), "deepest");
    EXPECT_EQ(read->totsize(), 12345);
    EXPECT_EQ(CountDirs(read), kLevels);
    EXPECT_EQ(read->totclsize(), (kLevels + 1) * EffectiveClusterSize(DriveInfo.ClusterBytes) + 16384);
  }
}

TEST_F(ScanReaderTest, RunningOutOfMemoryAbandonsTheReadWithTheNodesStillLinked) {
  // Enough entries for several arena chunks on one thread; on a tmpfs where
  // possible, which makes and removes them much faster than a busy disk.
  const std::string onTmpfs = tmp / "fs";
  ScanTmpfs fs(onTmpfs);
  const std::string base = fs.ok() ? onTmpfs : tmp.path();
  MakeDir(base + "/many");
  for (int f = 0; f < 8000; ++f) MakeFile(base + "/many/entry_with_a_long_name_" + std::to_string(f));
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    s_flinfo* top = NewDirNode();
    NodeArena::FailChunksAfterForTesting(2);
    EXPECT_THROW(ReadDirectory(base, top, {}, threads), std::bad_alloc);
    NodeArena::FailChunksAfterForTesting(-1);
    // Whatever was linked before the failure is still valid memory.
    int64_t nodes = 0;
    for (const s_flinfo* p = top; p != nullptr; p = NextInSubtree(p, top)) ++nodes;
    EXPECT_LT(nodes, 8002);
  }
}

}  // namespace
