/*
 * Checks the node model from the bytes of a single node up to whole trees: layout, sizes and times
 * under the options, occupancy, paths, lookup, counts and clearing. The NodeModel tests build
 * below the global Root and read the global Options, which they set to the case at hand before
 * asking. Stored occupancy follows a changed option only after RecomputeOccupancy, whereas
 * NodeSize, NodeTime and ClusterOccupancy answer by the options of the moment. The last test runs
 * the tree walks on a tiny stack, because a tree may be deeper than recursion could bear.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "model/node.h"
#include "model/node_lookup.h"
#include "node_builder.h"

namespace {

using NodeModel = ModelTreeTest;

// Consecutive nodes of one arena lie side by side: a node takes its header
// (48 bytes), a directory's part before it (32) and its name's bytes, rounded
// up to 8 bytes, and nothing else.
TEST(NodeLayout, ANodeTakesItsFieldsAndItsNameOnly) {
  NodeArena arena;
  // Addresses are compared as char pointers so that differences come out in bytes.
  const auto at = [](const s_flinfo* n) { return reinterpret_cast<const char*>(n); };
  s_flinfo* file = NewNode(arena, "file_0001234.dat", false);
  s_flinfo* shortName = NewNode(arena, "a", false);
  s_flinfo* dir = NewNode(arena, "dir_00123", true);
  s_flinfo* after = NewNode(arena, "b", false);
  // 48 + 16 name bytes fill exactly 64; a terminating zero would push the next node to 72.
  EXPECT_EQ(at(shortName) - at(file), 64);
  // 48 + 1 is rounded up to 56. The directory's own part lies in front of the address NewNode
  // returns, so its 32 bytes show up in this distance and not in the next one.
  EXPECT_EQ(at(dir) - at(shortName), 56 + 32);
  EXPECT_EQ(at(after) - at(dir), 64) << "48 + 9 bytes, rounded up";
}

// The times, the name's length and the directory mark share bytes: each
// keeps its value whatever the others and the neighbouring node hold.
TEST(NodeLayout, EveryFieldKeepsItsValueBesideTheOthers) {
  // Covers no time at all, both ends of the range, an instant just before the epoch, the epoch
  // itself and an ordinary time using all nine decimals.
  const FileInstant times[] = {
      FileInstant{},
      FileInstant::FromUnix(FileInstant::kFirstSecond, 0),
      FileInstant::FromUnix(FileInstant::kPastLastSecond - 1, 999'999'999),
      FileInstant::FromUnix(-1, 999'000'000),
      FileInstant::FromUnix(0, 0),
      FileInstant::FromUnix(1'780'272'000, 123'456'789),
  };
  const std::string longest(kNodeNameMax, 'n');
  NodeArena arena;
  for (const bool directory : {false, true}) {
    for (size_t k = 0; k < std::size(times); ++k) {
      // Offsets 0, 1 and 3 among six entries give each node three different times, so a getter
      // that reads a neighbouring field is noticed. Case 4, for instance, takes entries 4, 5 and
      // 1.
      const FileInstant c = times[k], a = times[(k + 1) % std::size(times)],
                        m = times[(k + 3) % std::size(times)];
      SCOPED_TRACE(testing::Message() << "directory " << directory << ", case " << k);
      s_flinfo* n = NewNode(arena, k == 0 ? std::string_view(longest) : std::string_view("名前"), directory);
      // The neighbour is of the other kind, so one of the two always has a directory part. Its
      // name is empty, which leaves it nothing but fields to be overwritten.
      s_flinfo* neighbour = NewNode(arena, "", !directory);
      n->set_ctime(c);
      n->set_atime(a);
      n->set_mtime(m);
      // Extreme values fill all the bits of a field, so anything spilling over its edge would
      // change the field next to it.
      n->size = INT64_MAX;
      n->clsize = -1;
      n->attr = UINT32_MAX;
      n->parent = &Root;
      n->next = neighbour;
      // set_times takes creation, access and modification in this order, as the checks on the
      // neighbour below show.
      neighbour->set_times(m, c, a);
      neighbour->size = neighbour->clsize = -1;
      neighbour->attr = UINT32_MAX;
      // A file has no room for a child pointer, so it must not be set there; child() still answers
      // null for it.
      if (directory) n->set_child(neighbour);
      EXPECT_EQ(n->ctime(), c);
      EXPECT_EQ(n->atime(), a);
      EXPECT_EQ(n->mtime(), m);
      EXPECT_EQ(n->size, INT64_MAX);
      EXPECT_EQ(n->clsize, -1);
      EXPECT_EQ(n->attr, UINT32_MAX);
      EXPECT_EQ(n->parent, &Root);
      EXPECT_EQ(n->next, neighbour);
      EXPECT_EQ(n->hasDirPart(), directory);
      EXPECT_EQ(neighbour->hasDirPart(), !directory);
      EXPECT_EQ(n->child(), directory ? neighbour : nullptr);
      EXPECT_EQ(n->name(), k == 0 ? std::string_view(longest) : std::string_view("名前"));
      EXPECT_EQ(neighbour->name(), "");
      EXPECT_EQ(neighbour->ctime(), m);
      EXPECT_EQ(neighbour->atime(), c);
      EXPECT_EQ(neighbour->mtime(), a);
      // All three written over at once, the name and the mark kept.
      n->set_times(m, c, a);
      EXPECT_EQ(n->ctime(), m);
      EXPECT_EQ(n->atime(), c);
      EXPECT_EQ(n->mtime(), a);
      EXPECT_EQ(n->hasDirPart(), directory);
      EXPECT_EQ(n->name(), k == 0 ? std::string_view(longest) : std::string_view("名前"));
      EXPECT_EQ(neighbour->name(), "");
    }
  }
}

TEST(NodeLayout, ANameLongerThanANodeHoldsIsCutWhereItEnds) {
  NodeArena arena;
  // Ten bytes more than fit; what is kept must be the first kNodeNameMax bytes, with a matching
  // length.
  const std::string name(kNodeNameMax + 10, 'x');
  EXPECT_EQ(NewNode(arena, name, false)->name(), std::string_view(name).substr(0, kNodeNameMax));
}

TEST_F(NodeModel, SizeAndContentsFollowTheSizeOption) {
  s_flinfo* dir = AddDir(&Root, "d");
  s_flinfo* file = AddFile(dir, "f", 1000);
  AddDir(dir, "empty");
  RecomputeOccupancy(&Root);
  // dir: own cluster + the file's cluster + the empty directory's cluster.
  struct Case {
    int32_t size;
    int64_t dirSize, fileSize, contents;
  } cases[] = {
      {1, 1000, 1000, 1000}, {2, 3 * 4096, 4096, 2 * 4096}, {5, 1000, 1000, 1000}, {0, 1000, 1000, 1000}};
  for (const Case& c : cases) {
    Options.Size = SizeKind{c.size};
    SCOPED_TRACE(c.size);
    EXPECT_EQ(NodeSize(dir), c.dirSize);
    EXPECT_EQ(NodeSize(file), c.fileSize);
    EXPECT_EQ(ContentsSize(dir), c.contents);
  }
}

TEST_F(NodeModel, ContentsOfAnEmptyDirectoryAreZero) {
  s_flinfo* dir = AddDir(&Root, "empty");
  RecomputeOccupancy(&Root);
  for (int32_t size : {1, 2}) {
    Options.Size = SizeKind{size};
    // By occupancy the directory itself takes 4096 bytes, but that cluster is not part of its
    // contents.
    EXPECT_EQ(ContentsSize(dir), 0) << size;
  }
  Options.Size = SizeKind::Cluster;
  EXPECT_EQ(NodeSize(dir), 4096);
}

TEST_F(NodeModel, TimeFollowsTheFileTimeOption) {
  const auto at = [](int64_t sec) { return FileInstant::FromUnix(sec, 0); };
  s_flinfo* file = AddFile(&Root, "f", 1);
  file->set_ctime(at(15));
  file->set_atime(at(25));
  file->set_mtime(at(35));
  // Without a creation time the file falls back to its modification time, 35, when creation is
  // asked for.
  s_flinfo* noCreation = AddFile(&Root, "g", 1);
  noCreation->set_atime(at(25));
  noCreation->set_mtime(at(35));
  s_flinfo* dir = AddDir(&Root, "d");
  dir->set_ctime(at(100));
  dir->set_atime(at(110));
  dir->set_mtime(at(120));
  s_flinfo* dirNoCreation = AddDir(&Root, "e");
  dirNoCreation->set_mtime(at(120));
  // The epoch is a time like any other, not none.
  s_flinfo* epoch = AddFile(&Root, "z", 1);
  epoch->set_ctime(at(0));
  epoch->set_mtime(at(35));
  s_flinfo* nothing = AddFile(&Root, "h", 1);

  // Kinds 1, 2 and 3 choose creation, access and modification for files, and other values mean
  // modification. Directories ignore the option: 100 is the creation time in every row, 120 the
  // modification time where no creation is known.
  struct Case {
    int32_t fileTime;
    int64_t file, noCreation, dir, dirNoCreation, epoch;
  } cases[] = {
      {1, 15, 35, 100, 120, 0},  {2, 25, 25, 100, 120, 35}, {3, 35, 35, 100, 120, 35},
      {0, 35, 35, 100, 120, 35}, {7, 35, 35, 100, 120, 35},
  };
  for (const Case& c : cases) {
    Options.FileTime = TimeKind{c.fileTime};
    SCOPED_TRACE(c.fileTime);
    EXPECT_EQ(NodeTime(file), at(c.file));
    EXPECT_EQ(NodeTime(noCreation), at(c.noCreation));
    EXPECT_EQ(NodeTime(dir), at(c.dir));
    EXPECT_EQ(NodeTime(dirNoCreation), at(c.dirNoCreation));
    EXPECT_EQ(NodeTime(epoch), at(c.epoch));
    // With none of the three times set there is nothing to fall back on, and the result stays
    // unknown under every option.
    EXPECT_FALSE(NodeTime(nothing).known());
  }
}

TEST_F(NodeModel, ClusterOccupancyIsTheAllocationUnlessAClusterSizeIsChosen) {
  // With Cluster 1 the allocation decides and clusterSize has no effect. A directory's allocation
  // comes back in whole blocks of 512 bytes, at most UINT32_MAX of them, which is 512 bytes short
  // of 2 TiB. Otherwise the size is rounded up to clusters: 513 bytes at 512 become 1024. An empty
  // file then takes nothing, an empty directory one cluster.
  struct Case {
    int32_t cluster, clusterSize;
    int64_t allocated, size;
    bool dir;
    int64_t expected;
  } cases[] = {
      // The drive's cluster size: what the file system allocated, whatever the size.
      {1, 512, 0, 5'000'000'000, false, 0},  // sparse
      {1, 512, 8192, 4097, false, 8192},
      {1, 512, 4096, 0, false, 4096},  // preallocated
      {1, 512, 4096, 0, true, 4096},
      {1, 512, 0, 0, true, 0},        // not entered
      {1, 512, 1000, 0, true, 1024},  // a directory keeps whole 512-byte blocks
      {1, 512, int64_t{1} << 50, 0, true, int64_t{UINT32_MAX} * 512},
      {1, 512, INT64_MAX, INT64_MAX, false, INT64_MAX},
      // A chosen cluster size: the arithmetic from the size.
      {2, 512, 0, 0, false, 0},
      {2, 512, 0, 1, false, 512},
      {2, 512, 4096, 512, false, 512},
      {2, 512, 0, 513, false, 1024},
      {0, 512, 0, 1, false, 512},  // any Cluster but 1 takes the fixed size
      {2, 512, 0, 0, true, 512},
      {2, 4096, 0, 1'099'511'627'777, false, 1'099'511'631'872},
      {2, 4096, 0, INT64_MAX, false, INT64_MAX},  // rounding up stops at the largest value
      // A cluster size of 0 or less counts as one byte.
      {2, 0, 0, 4097, false, 4097},
      {2, -4096, 0, 4097, false, 4097},
      {2, 0, 0, 0, true, 1},
  };
  for (const Case& c : cases) {
    Options.Cluster = ClusterKind{c.cluster};
    Options.ClusterSize = c.clusterSize;
    // The node is never linked into the tree, since ClusterOccupancy needs only the node and the
    // options.
    s_flinfo* n = NewNode(ModelArena(), "n", c.dir);
    n->attr = c.dir ? kAttrDirectory : kAttrArchive;
    n->size = c.size;
    SetAllocated(n, c.allocated);
    EXPECT_EQ(ClusterOccupancy(n), c.expected)
        << "Cluster " << c.cluster << " ClusterSize " << c.clusterSize << " allocated " << c.allocated
        << " size " << c.size << (c.dir ? " dir" : " file");
  }
}

TEST_F(NodeModel, RecomputeOccupancyFollowsTheOptionsAndKeepsTheAllocation) {
  s_flinfo* a = AddFile(&Root, "a", 1);
  s_flinfo* d = AddDir(&Root, "d");
  s_flinfo* x = AddFile(d, "x", 4096);
  s_flinfo* y = AddFile(d, "y", 4097);
  SetAllocated(y, 0);  // sparse
  s_flinfo* e = AddDir(d, "e");
  s_flinfo* z = AddFile(&Root, "z", 0);

  // The modes alternate on purpose: after y was rounded up to 4608, going back to Cluster 1 must
  // give its allocation of 0 again, so the recount may not overwrite what was allocated.
  struct Case {
    int32_t cluster, clusterSize;
    int64_t a, x, y, z, dir;
  } cases[] = {
      {2, 512, 512, 4096, 4608, 0, 512},
      {1, 512, 4096, 4096, 0, 0, 4096},
      {2, 4096, 4096, 4096, 8192, 0, 4096},
      {1, 4096, 4096, 4096, 0, 0, 4096},
  };
  for (const Case& c : cases) {
    Options.Cluster = ClusterKind{c.cluster};
    Options.ClusterSize = c.clusterSize;
    RecomputeOccupancy(&Root);
    SCOPED_TRACE(testing::Message() << "Cluster " << c.cluster << " ClusterSize " << c.clusterSize);
    EXPECT_EQ(ClusterOccupancy(a), c.a);
    EXPECT_EQ(ClusterOccupancy(x), c.x);
    EXPECT_EQ(ClusterOccupancy(y), c.y);
    EXPECT_EQ(ClusterOccupancy(z), c.z);
    EXPECT_EQ(e->clsize, c.dir);
    EXPECT_EQ(e->totclsize(), c.dir);
    EXPECT_EQ(d->clsize, c.dir);
    // The directory's own cluster, its two files and the empty e. In the first case that is 512 +
    // 4096 + 4608 + 512 = 9728.
    EXPECT_EQ(d->totclsize(), c.dir + c.x + c.y + c.dir);
    EXPECT_EQ(Root.clsize, c.dir);
    EXPECT_EQ(Root.totclsize(), c.dir + c.a + c.z + d->totclsize());
  }
  // Sizes, totals and counts come from the read alone.
  EXPECT_EQ(Root.totsize(), 1 + 4096 + 4097);
  EXPECT_EQ(d->totsize(), 4096 + 4097);
  // count() covers direct entries: a, d and z here, with those inside d left out.
  EXPECT_EQ(Root.count(), 3);
  EXPECT_EQ(d->count(), 3);
}

TEST_F(NodeModel, RecomputeOccupancyOfASubtreeLeavesTheRestAlone) {
  s_flinfo* d = AddDir(&Root, "d");
  AddFile(d, "x", 10);
  s_flinfo* other = AddFile(&Root, "other", 10);
  RecomputeOccupancy(&Root);
  Options.Cluster = ClusterKind::Fixed;
  Options.ClusterSize = 512;
  // Only d and x are recounted, to 512 bytes each, while the Root keeps the sum of four nodes at
  // 4096. After recounting a part the caller has to bring the directories above up to date.
  RecomputeOccupancy(d);
  EXPECT_EQ(d->totclsize(), 1024);
  EXPECT_EQ(other->clsize, 4096);
  EXPECT_EQ(Root.totclsize(), 4 * 4096) << "the totals above the subtree are not touched";
}

TEST_F(NodeModel, SumsStopAtTheLargestValue) {
  s_flinfo* d = AddDir(&Root, "d");
  s_flinfo* x = AddFile(d, "x", 0);
  s_flinfo* y = AddFile(d, "y", 0);
  // Each value is 2^62, so one fits easily and two make 2^63, one more than an int64_t can hold.
  x->size = y->size = INT64_MAX / 2 + 1;
  SetAllocated(x, INT64_MAX / 2 + 1);
  SetAllocated(y, INT64_MAX / 2 + 1);
  RecomputeOccupancy(&Root);
  EXPECT_EQ(d->totclsize(), INT64_MAX);
  EXPECT_EQ(Root.totclsize(), INT64_MAX);
  Options.Size = SizeKind::Cluster;
  // ContentsSize adds up the entries itself, so it needs its own stop at the limit under either
  // kind of size.
  EXPECT_EQ(ContentsSize(d), INT64_MAX);
  Options.Size = SizeKind::File;
  EXPECT_EQ(ContentsSize(d), INT64_MAX);
}

TEST_F(NodeModel, ContentsSizeIsTheSumOfTheEntries) {
  s_flinfo* d = AddDir(&Root, "d");
  AddFile(d, "x", 5000);
  s_flinfo* sub = AddDir(d, "sub");
  AddFile(sub, "y", 1);
  AddFile(d, "z", 0);
  RecomputeOccupancy(&Root);
  for (int32_t size : {1, 2}) {
    Options.Size = SizeKind{size};
    int64_t sum = 0;
    // By file size the entries are 5000, 1 and 0; sub enters with its total, so y is counted
    // through it.
    for (s_flinfo* c = FirstChild(d); c != nullptr; c = NextSibling(c)) sum += NodeSize(c);
    EXPECT_EQ(ContentsSize(d), sum) << size;
  }
}

TEST_F(NodeModel, FullPathsJoinWithOneSlash) {
  struct Case {
    const char* drive;
    bool withDrive;
    const char *root, *dir, *file;
  } cases[] = {
      {"/", true, "/", "/WORK", "/WORK/a.txt"},
      {"/", false, "", "/WORK", "/WORK/a.txt"},
      {"/home", true, "/home", "/home/WORK", "/home/WORK/a.txt"},
      {"/home", false, "", "/WORK", "/WORK/a.txt"},
      {"/media/USB disk", true, "/media/USB disk", "/media/USB disk/WORK", "/media/USB disk/WORK/a.txt"},
  };
  s_flinfo* dir = AddDir(&Root, "WORK");
  s_flinfo* file = AddFile(dir, "a.txt", 1);
  for (const Case& c : cases) {
    // Renaming the Root alone changes the paths of existing nodes, since a path is put together
    // from the parents on each call. With "/" as the name no second slash may appear: "/WORK", not
    // "//WORK".
    SetRootName(c.drive);
    SCOPED_TRACE(std::string(c.drive) + (c.withDrive ? " with drive" : " without drive"));
    EXPECT_EQ(NodeFullPath(&Root, c.withDrive), c.root);
    EXPECT_EQ(NodeFullPath(dir, c.withDrive), c.dir);
    EXPECT_EQ(NodeFullPath(file, c.withDrive), c.file);
  }
}

TEST_F(NodeModel, FindsADirectoryByItsPathBelowTheTop) {
  s_flinfo* usr = AddDir(&Root, "usr");
  AddFile(&Root, "lib", 1);  // a file of the name comes first
  s_flinfo* lib = AddDir(usr, "lib");
  s_flinfo* odd = AddDir(lib, "b\xff d");
  AddFile(lib, "f", 1);
  // Empty parts and "." are passed over, so trailing and doubled slashes do no harm, but a leading
  // slash and ".." find nothing. Names match byte for byte, including case and bytes that are not
  // UTF-8, and files are never returned.
  const struct {
    const char* relative;
    const s_flinfo* found;
  } cases[] = {
      {"", &Root},       {".", &Root},           {"usr", usr},
      {"usr/lib/", lib}, {"./usr//lib", lib},    {"usr/lib/b\xff d", odd},
      {"lib", nullptr},  {"usr/lib/f", nullptr}, {"usr/LIB", nullptr},
      {"/usr", nullptr}, {"usr/..", nullptr},    {"usr/lib/b", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(FindDirectory(&Root, c.relative), c.found) << c.relative;
  EXPECT_EQ(FindDirectory(usr, "lib"), lib) << "relative to the top it is given";
}

TEST_F(NodeModel, CountsCoverTheWholeSubtreeWhateverTheFilters) {
  s_flinfo* empty = AddDir(&Root, "empty");
  s_flinfo* d = AddDir(&Root, "d");
  s_flinfo* sub = AddDir(d, "sub");
  AddFile(sub, "x", 1);
  s_flinfo* y = AddFile(sub, "y", 2);
  // These filters would hide files from a listing; the counts must come out the same.
  Options.Show = ShowKind::DirectoriesOnly;
  Options.FileAbove = true;
  EXPECT_EQ(CountFiles(empty), 0);
  EXPECT_EQ(CountDirs(empty), 0);
  EXPECT_EQ(CountFiles(d), 2);
  EXPECT_EQ(CountDirs(d), 1);
  EXPECT_EQ(CountFiles(&Root), 2);
  // empty, d and sub: the node asked about is not counted itself, and for a file both counts are
  // 0.
  EXPECT_EQ(CountDirs(&Root), 3);
  EXPECT_EQ(CountFiles(y), 0);
  EXPECT_EQ(CountDirs(y), 0);
}

TEST_F(NodeModel, FreeChildrenUnlinksButKeepsTheTotals) {
  s_flinfo* d = AddDir(&Root, "d");
  AddFile(d, "x", 100);
  AddFile(d, "y", 200);
  RecomputeOccupancy(&Root);
  // The nodes are cut off, but the figures of d stay as they were, so count() and the child list
  // may disagree afterwards.
  FreeChildren(d);
  EXPECT_EQ(FirstChild(d), nullptr);
  EXPECT_EQ(d->count(), 2);
  EXPECT_EQ(d->totsize(), 300);
  EXPECT_EQ(d->totclsize(), 3 * 4096);
  EXPECT_EQ(FirstChild(&Root), d);

  ClearModel();
  EXPECT_EQ(FirstChild(&Root), nullptr);
  // ClearModel drops the nodes yet leaves the Root's name, count and totals. Pointers such as d
  // must not be used from here on, as the arena has given its memory back.
  EXPECT_EQ(Root.count(), 1);
  EXPECT_EQ(Root.totsize(), 300);
  EXPECT_EQ(NodeName(&Root), "/");
  EXPECT_EQ(ModelArena().BytesReserved(), 0u) << "clearing the Root releases every node";
}

TEST_F(NodeModel, ResetLeavesAnEmptyRoot) {
  AddFile(&Root, "x", 100);
  Root.set_mtime(FileInstant::FromUnix(5, 0));
  // ClearModel keeps the Root's own fields, so ResetModel is what empties name, attributes, times
  // and totals.
  ClearModel();
  ResetModel();
  EXPECT_EQ(NodeName(&Root), "");
  EXPECT_EQ(Root.attr, 0u);
  EXPECT_FALSE(Root.mtime().known());
  EXPECT_EQ(Root.totsize(), 0);
  EXPECT_EQ(Root.count(), 0);
  EXPECT_EQ(FirstChild(&Root), nullptr);
  EXPECT_EQ(ParentNode(&Root), nullptr);
}

TEST_F(NodeModel, InitNodeEmptiesTheName) {
  s_flinfo* f = AddFile(&Root, "named", 10);
  f->set_mtime(FileInstant::FromUnix(3, 0));
  // Afterwards the node reads like a new one, without a parent, even though AddFile had put it
  // below the Root.
  InitNode(f);
  EXPECT_EQ(NodeName(f), "");
  EXPECT_EQ(f->size, 0);
  EXPECT_FALSE(f->mtime().known());
  EXPECT_EQ(ParentNode(f), nullptr);
}

// Runs `work` on a thread whose stack is far too small for one frame per
// level of a deep tree, so that any recursion over the depth crashes.
void OnSmallStack(const std::function<void()>& work) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // For a tree of 20,000 levels, 256 KiB leave about 13 bytes per level, too little for even one
  // frame each.
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  // A lambda without captures converts to the plain function pointer pthread_create wants; the
  // function object itself travels through the void pointer.
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

TEST_F(NodeModel, DeepTreeNeedsNoStackPerLevel) {
  constexpr int kDepth = 20'000;
  s_flinfo* deepest = &Root;
  for (int i = 0; i < kDepth; ++i) {
    s_flinfo* file = NewNode(ModelArena(), "f", false);
    file->size = 1;
    SetAllocated(file, 4096);
    AppendChild(deepest, file);
    // Each level gets a file and a directory, and the next level goes into that directory.
    deepest = AddDir(deepest, "d");
  }
  int32_t files = 0, dirs = 0;
  std::string path;
  // The path is taken before ClearModel, which ends the life of the node `deepest` points to. The
  // results are copied out and compared once the thread has finished.
  OnSmallStack([&] {
    RecomputeOccupancy(&Root);
    files = CountFiles(&Root);
    dirs = CountDirs(&Root);
    path = NodeFullPath(deepest, true);
    ClearModel();
  });
  EXPECT_EQ(files, kDepth);
  EXPECT_EQ(dirs, kDepth);
  // The totals outlive the clearing: 20,000 files, as many directories and the Root make 40,001
  // clusters.
  EXPECT_EQ(Root.totclsize(), int64_t{4096} * (1 + 2 * kDepth));
  // Every level adds "/d", two bytes, and the Root's own "/" adds nothing to them.
  EXPECT_EQ(path.size(), 2u * kDepth);
  EXPECT_EQ(path.substr(0, 6), "/d/d/d");
  EXPECT_EQ(FirstChild(&Root), nullptr);
  EXPECT_EQ(ModelArena().BytesReserved(), 0u);
}

}  // namespace
