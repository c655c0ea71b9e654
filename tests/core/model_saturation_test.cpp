// Totals at the largest count: files of 9,223,372,036,854,775,807 bytes
// beside ordinary hard links, on a real tmpfs. Every directory's total is
// the sum of the distinct files below it, stopped at the largest count,
// after the read and after every removal and re-read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "export/ncdu_json_export.h"
#include "export/ncdu_json_import.h"
#include "model/hard_links.h"
#include "model/node.h"
#include "model/node_remove.h"
#include "scan/reader.h"
#include "scan_fixture.h"
#include "settings/options.h"

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Turns an exact sum into the figure the model should show. Two files of kMax bytes already exceed
// 64 bits, so the sum has to arrive in 128 bits and is cut only here.
int64_t Limited(__int128 v) { return v >= kMax ? kMax : static_cast<int64_t>(v); }

// Gives Root for an empty path and null once a name is missing, which the loop condition checks
// before the next step.
s_flinfo* Find(const std::string& rel) {
  s_flinfo* n = &Root;
  size_t from = 0;
  while (n != nullptr && from < rel.size()) {
    const size_t slash = std::min(rel.find('/', from), rel.size());
    const std::string part = rel.substr(from, slash - from);
    s_flinfo* c = n->child();
    while (c != nullptr && c->name() != part) c = c->next;
    n = c;
    from = slash + 1;
  }
  return n;
}

// Mounts a tmpfs, fills it and lets the tests compare the model with it. The four links of h/x lie
// in h (twice), mid and big, so the same 45000 bytes are found beside totals that overflow and
// totals that do not.
class SaturationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    CancelRequested = false;
    SetDefaultOptions();
    ClearModel();
    drive = tmp / "drive";
    tmpfs = std::make_unique<ScanTmpfs>(drive);
    // Skipping in SetUp keeps the test body from running; TearDown still does.
    if (!tmpfs->ok()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    MakeDir(drive + "/big");
    MakeFile(drive + "/big/a", kMax);
    MakeFile(drive + "/big/b", kMax);
    MakeDir(drive + "/mid");
    // 2^53 + 1 is the first whole number a double cannot hold, so a total that passed through one
    // would be off by a byte.
    MakeFile(drive + "/mid/c", (off_t{1} << 53) + 1);
    MakeDir(drive + "/h");
    WriteFile(drive + "/h/x", 45000);
    ASSERT_EQ(link((drive + "/h/x").c_str(), (drive + "/h/y").c_str()), 0);
    ASSERT_EQ(link((drive + "/h/x").c_str(), (drive + "/mid/z").c_str()), 0);
    ASSERT_EQ(link((drive + "/h/x").c_str(), (drive + "/big/w").c_str()), 0);
    WriteFile(drive + "/plain", 135000);
  }
  void TearDown() override { ClearModel(); }

  // Every directory against the files on the disk: each inode once, sizes
  // summed without limit and then stopped at the largest count; no entry
  // shows more than the directory that holds it.
  void ExpectTotalsOfTheDisk() {
    for (const s_flinfo* d = &Root; d != nullptr; d = NextInSubtree(d, &Root)) {
      if (!IsDir(d)) continue;
      // Summed in 128 bits: big alone reaches twice the largest count.
      __int128 size = 0, occupancy = ClusterOccupancy(d);
      // Keyed by what lstat reports, so this count does not lean on the model's own register of
      // links.
      std::map<std::pair<dev_t, ino_t>, bool> seen;
      for (const s_flinfo* p = NextInSubtree(d, d); p != nullptr; p = NextInSubtree(p, d)) {
        if (IsDir(p)) {
          occupancy += ClusterOccupancy(p);
          continue;
        }
        struct stat st;
        // Every file in the model must still exist on the disk, so a test has to bring both to the
        // same state before it calls this. A failed ASSERT leaves this helper only, not the test.
        ASSERT_EQ(lstat(NodeFullPath(p, true).c_str(), &st), 0) << NodeFullPath(p, true);
        if (!seen.emplace(std::make_pair(st.st_dev, st.st_ino), true).second) continue;
        EXPECT_EQ(p->size, st.st_size) << NodeFullPath(p, true);
        size += p->size;
        occupancy += ClusterOccupancy(p);
      }
      EXPECT_EQ(d->totsize(), Limited(size)) << NodeFullPath(d, true);
      EXPECT_EQ(d->totclsize(), Limited(occupancy)) << NodeFullPath(d, true);
      // The loop below switches the global option to ask for both kinds of size, so the caller's
      // choice is put back afterwards.
      const SizeKind shown = Options.Size;
      for (int32_t kind : {1, 2}) {
        Options.Size = SizeKind{kind};
        for (const s_flinfo* c = d->child(); c != nullptr; c = c->next)
          EXPECT_LE(NodeSize(c), NodeSize(d)) << NodeFullPath(c, true) << " size kind " << kind;
      }
      Options.Size = shown;
    }
  }

  // Reads one directory from the disk into a node outside the tree, gathers its hard links on the
  // way and then swaps the children in. The node found by Find stays the one in the tree.
  void ReadAgain(const std::string& rel) {
    s_flinfo* dir = Find(rel);
    ASSERT_NE(dir, nullptr) << rel;
    s_flinfo* fresh = NewNode(ModelArena(), dir->name(), true);
    fresh->attr = kAttrDirectory;
    std::vector<LinkedNode> links;
    ASSERT_EQ(ReadDirectory(drive + "/" + rel + "/", fresh, {}, 0, &links), ReadOk);
    ReplaceChildren(dir, fresh, links);
  }

  // Deletes a file on the disk and then in the model, so that both agree again. It is for files,
  // since unlink() refuses directories.
  void Remove(const std::string& rel) {
    s_flinfo* n = Find(rel);
    ASSERT_NE(n, nullptr) << rel;
    ASSERT_EQ(unlink((drive + "/" + rel).c_str()), 0) << rel;
    ASSERT_TRUE(RemoveSubtree(n)) << rel;
  }

  // Members are destroyed in reverse order, so the mount object goes before the temporary
  // directory it lies in.
  ScanTempDir tmp;
  std::string drive;
  std::unique_ptr<ScanTmpfs> tmpfs;
};

TEST_F(SaturationTest, TotalsStaySumsOfWhatTheyHoldThroughRemovals) {
  ASSERT_EQ(ReadDrive(drive), ReadOk);
  EXPECT_EQ(Root.totsize(), kMax);
  ExpectTotalsOfTheDisk();
  // Subtracting from a stopped total would fail here: the Root shows kMax, and taking big/a off
  // would leave 0 although big/b alone is still kMax bytes. Once big/b is gone too, the Root must
  // come down to 2^53 + 1 + 180000.
  for (const char* victim : {"big/a", "big/w", "big/b", "h/x", "mid/c"}) {
    SCOPED_TRACE(victim);
    Remove(victim);
    ExpectTotalsOfTheDisk();
  }
  // What is left is the linked file, still reached through h/y and mid/z, and plain.
  EXPECT_EQ(Root.totsize(), 45000 + 135000);
}

// The program's own export of such a read loads again with the same totals.
TEST_F(SaturationTest, AnExportOfASaturatedReadImportsWithItsTotals) {
  ASSERT_EQ(ReadDrive(drive), ReadOk);
  // Totals by path without the drive. Comparing whole maps also catches a directory that is
  // missing or added after the import.
  std::map<std::string, std::pair<int64_t, int64_t>> read;
  for (const s_flinfo* d = &Root; d != nullptr; d = NextInSubtree(d, &Root))
    if (IsDir(d)) read[NodeFullPath(d, false)] = {d->totsize(), d->totclsize()};
  const std::string file = tmp / "saturated.json";
  ASSERT_EQ(SaveNcduJson(file), 0);
  // The import has to build its totals from the file alone, so the tree that was read goes first.
  ClearModel();
  const ImportOutcome outcome = ImportNcduJsonFile(file);
  ASSERT_EQ(outcome.result, ImportResult::Ok) << ImportFailureText(outcome);
  std::map<std::string, std::pair<int64_t, int64_t>> imported;
  for (const s_flinfo* d = &Root; d != nullptr; d = NextInSubtree(d, &Root))
    if (IsDir(d)) imported[NodeFullPath(d, false)] = {d->totsize(), d->totclsize()};
  EXPECT_EQ(imported, read);
  EXPECT_EQ(Root.totsize(), kMax);
}

TEST_F(SaturationTest, ARereadIntoASaturatedTreeCountsOnce) {
  ASSERT_EQ(ReadDrive(drive), ReadOk);
  // Another huge file and another link of the linked one, read again.
  MakeFile(drive + "/mid/e", kMax - 5);
  // mid now has two links of the 45000-byte file, z and z2. With c and the new e its sum passes
  // kMax by more than 2^53.
  ASSERT_EQ(link((drive + "/h/x").c_str(), (drive + "/mid/z2").c_str()), 0);
  ReadAgain("mid");
  EXPECT_EQ(Find("mid")->totsize(), kMax);
  ExpectTotalsOfTheDisk();
  // Then back below the largest count.
  ASSERT_EQ(unlink((drive + "/mid/e").c_str()), 0);
  // mid/e is gone from the disk but stays in the model until mid is read again, so no comparison
  // may come between: lstat would fail on it.
  for (const char* victim : {"big/a", "big/b"}) Remove(victim);
  ReadAgain("mid");
  ExpectTotalsOfTheDisk();
  EXPECT_EQ(Root.totsize(), (int64_t{1} << 53) + 1 + 45000 + 135000);
}

TEST_F(SaturationTest, TheOccupancyOptionsRecountASaturatedTree) {
  ASSERT_EQ(ReadDrive(drive), ReadOk);
  const struct { int32_t cluster, clusterSize; } cases[] = {{2, 512}, {2, 65536}, {1, 512}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Cluster " << c.cluster << " ClusterSize " << c.clusterSize);
    Options.Cluster = ClusterKind{c.cluster};
    Options.ClusterSize = c.clusterSize;
    // Both totals of a directory are checked after each change, so the recount must stop at kMax
    // where needed and leave the sizes alone.
    RecomputeOccupancy(&Root);
    ExpectTotalsOfTheDisk();
  }
}

}  // namespace
