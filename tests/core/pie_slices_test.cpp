/*
 * Checks how a directory's children become pie slices. CollectPieEntries picks up to ten of the
 * largest shown children, and ComputePieSlices turns them into shares of the whole, followed by at
 * most one slice for the remaining directories and one for the remaining files. Both read the
 * global Options, so a test sets these before it calls Compute, which leaves its results in the
 * fixture.
 */
#include "chart/pie_slices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/pie_geometry.h"
#include "model/node.h"
#include "settings/options.h"

namespace {

// One directory with direct entries; a subdirectory stands for a subtree of
// the given size. Keeps the directory's totals in step.
class PieDirectory {
 public:
  PieDirectory() : dir_(NewNode(arena_, "D", true)) { dir_->attr = kAttrDirectory; }

  // The totals are added by hand because this directory stands outside Root's tree. `clsize`
  // matters just to the test that measures occupancy.
  s_flinfo* AddFile(const std::string& name, int64_t size, int64_t clsize = 0) {
    s_flinfo* f = NewNode(arena_, name, false);
    f->size = size;
    f->clsize = clsize;
    AppendChild(dir_, f);
    dir_->set_totsize(dir_->totsize() + size);
    dir_->set_totclsize(dir_->totclsize() + clsize);
    return f;
  }

  // Adds no occupancy, so a directory made here weighs nothing in cluster mode.
  s_flinfo* AddDir(const std::string& name, int64_t size) {
    s_flinfo* d = NewNode(arena_, name, true);
    d->attr = kAttrDirectory;
    d->set_totsize(size);
    AppendChild(dir_, d);
    dir_->set_totsize(dir_->totsize() + size);
    return d;
  }

  s_flinfo* dir() const { return dir_; }

 private:
  // Must stay declared before dir_: members are initialized in this order, and the constructor
  // makes dir_ from the arena.
  NodeArena arena_;
  s_flinfo* dir_;
};

class PieSlicesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaultOptions(); }
  void TearDown() override { SetDefaultOptions(); }

  // Entries and slices as the chart computes them for `d`.
  void Compute(const PieDirectory& d) {
    entries = CollectPieEntries(d.dir());
    count = ComputePieSlices(d.dir(), entries, slices);
  }

  // Counts over the whole array, since unused places hold null.
  int FilledEntries() const {
    int n = 0;
    for (const s_flinfo* e : entries) n += e != nullptr;
    return n;
  }

  PieEntryArray entries{};
  PieSliceArray slices{};
  // Starts at -1 so that a test without Compute cannot pass for one with zero slices.
  int count = -1;
};

TEST_F(PieSlicesTest, SingleFileIsOneRedFullDisc) {
  PieDirectory d;
  s_flinfo* f = d.AddFile("only.bin", 4096);
  Compute(d);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(entries[0], f);
  EXPECT_EQ(FilledEntries(), 1);
  EXPECT_EQ(slices[0].color, 0xFF0000u);
  EXPECT_EQ(slices[0].fraction, 1.0L);
  // A full disc starts and ends at the same angle; it must still count as drawn and not as an
  // empty wedge.
  EXPECT_TRUE(PieWedgeDrawn(ComputePieRect(200, 100), 0.0L, 1.0L));
}

TEST_F(PieSlicesTest, TwelveDirectoriesGiveTenSlicesAndOneYellow) {
  PieDirectory d;
  // Added in no particular order: the chart must sort them itself.
  const std::vector<int> kilobytes = {3, 12, 1, 7, 9, 2, 11, 5, 4, 10, 6, 8};
  // Indexed by kilobytes, 1 to 12, so place 0 stays unused.
  std::vector<s_flinfo*> bySize(13);
  for (int kb : kilobytes) bySize[kb] = d.AddDir("DIR" + std::to_string(kb), kb * 1024);
  Compute(d);

  ASSERT_EQ(count, 11);
  // 1 + 2 + ... + 12 = 78. The ten largest, 12 down to 3 KB, get their own slices, and the 2 and 1
  // KB directories share the last one with 3/78.
  const long double total = 78 * 1024;
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i], bySize[12 - i]);
    EXPECT_EQ(slices[i].color, SliceColors[i]);
    EXPECT_EQ(slices[i].fraction, (12 - i) * 1024 / total);
  }
  EXPECT_EQ(slices[10].color, kOtherDirsColor);
  EXPECT_EQ(slices[10].fraction, 3 * 1024 / total);
  long double sum = 0;
  for (int k = 0; k < count; ++k) sum += slices[k].fraction;
  EXPECT_NEAR(static_cast<double>(sum), 1.0, 1e-15);
}

// With "apple" and "BANANA", plain byte order would put B (0x42) before a (0x61); upper-casing
// puts apple first. "a" precedes "a_" as its prefix.
TEST_F(PieSlicesTest, EqualSizesAreOrderedByUpperCasedName) {
  struct Case {
    const char* first;
    const char* second;
  };
  // Added in the "wrong" order each time.
  for (const Case& c : {Case{"Apple", "banana"}, Case{"apple", "BANANA"}, Case{"a", "a_"}}) {
    SCOPED_TRACE(c.first);
    PieDirectory d;
    s_flinfo* second = d.AddFile(c.second, 100);
    s_flinfo* first = d.AddFile(c.first, 100);
    Compute(d);
    EXPECT_EQ(entries[0], first);
    EXPECT_EQ(entries[1], second);
    EXPECT_EQ(count, 2);
  }
}

TEST_F(PieSlicesTest, HiddenAndSurplusEntriesGoToTheGatheredSlices) {
  struct Case {
    const char* what;
    int show;
    bool fileAbove;
    int expectedEntries;
    long double red, yellow, white;  // 0 = that slice is absent
  };
  // One directory of 1 KB, files of 1 KB and 2 KB, an empty file, and a
  // directory of 512 bytes: 4.5 KB in all.
  const Case cases[] = {
      {"directories only: every file in white", 2, false, 2, 1024 / 4608.0L, 0, 3072 / 4608.0L},
      {"above 1 KB only: the small ones gathered", 1, true, 1, 2048 / 4608.0L, 1536 / 4608.0L,
       1024 / 4608.0L},
      {"everything shown", 1, false, 4, 2048 / 4608.0L, 0, 0},
  };
  // Directories only: SUB and SMALL are entries, and both files with content, 1024 + 2048 = 3072,
  // go to white. Above 1 KB: two.txt alone is an entry, SUB and SMALL give 1536 in yellow, and
  // one.txt, exactly at the threshold, gives 1024 in white.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options.Show = ShowKind{c.show};
    Options.FileAbove = c.fileAbove;
    Options.FileAboveSize = 1;
    PieDirectory d;
    d.AddFile("one.txt", 1024);
    d.AddDir("SUB", 1024);
    d.AddFile("empty.txt", 0);
    d.AddFile("two.txt", 2048);
    d.AddDir("SMALL", 512);
    Compute(d);

    EXPECT_EQ(FilledEntries(), c.expectedEntries);
    EXPECT_EQ(slices[0].fraction, c.red);
    // Gathered slices follow the entries directly, yellow before white; if yellow is absent, white
    // moves up into its place.
    int k = c.expectedEntries;
    if (c.yellow != 0) {
      EXPECT_EQ(slices[k].color, kOtherDirsColor);
      EXPECT_EQ(slices[k++].fraction, c.yellow);
    }
    if (c.white != 0) {
      EXPECT_EQ(slices[k].color, kOtherFilesColor);
      EXPECT_EQ(slices[k++].fraction, c.white);
    }
    EXPECT_EQ(count, k);
    for (const s_flinfo* e : entries) {
      if (e) {
        // An empty file gets no place even when everything is shown, hence four entries from five
        // children.
        EXPECT_NE(e->name(), "empty.txt");
      }
    }
  }
}

TEST_F(PieSlicesTest, ElevenFilesLeaveTheSmallestInWhite) {
  PieDirectory d;
  for (int i = 1; i <= 11; ++i) d.AddFile("f" + std::to_string(i), i * 10);
  Compute(d);
  ASSERT_EQ(count, 11);
  EXPECT_EQ(entries[9]->name(), "f2");
  EXPECT_EQ(slices[10].color, kOtherFilesColor);
  // 10 + 20 + ... + 110 = 660. Places 0 to 9 hold f11 down to f2, which leaves f1 with its 10
  // bytes.
  EXPECT_EQ(slices[10].fraction, 10 / 660.0L);
}

TEST_F(PieSlicesTest, NothingToShowGivesNoSlices) {
  PieDirectory empty;
  Compute(empty);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(FilledEntries(), 0);

  // Children exist here but add up to 0, so there is no whole to take shares of; the result must
  // match a directory without children.
  PieDirectory emptyFiles;
  emptyFiles.AddFile("a", 0);
  emptyFiles.AddDir("B", 0);
  Compute(emptyFiles);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(FilledEntries(), 0);
}

TEST_F(PieSlicesTest, ClusterOccupancyDecidesTheSharesInClusterMode) {
  Options.Size = SizeKind::Cluster;
  PieDirectory d;
  // By file size this entry would have 1 part in 5001; by occupancy it has 4096 of 12288. The file
  // with no occupancy gets no place.
  s_flinfo* small = d.AddFile("small", 1, 4096);
  s_flinfo* big = d.AddFile("big", 5000, 8192);
  d.AddFile("none", 0, 0);
  Compute(d);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(entries[0], big);
  EXPECT_EQ(entries[1], small);
  EXPECT_EQ(slices[0].fraction, 8192 / 12288.0L);
}

// Entries whose sizes add up beyond the largest count still share one disc.
TEST_F(PieSlicesTest, EntriesOfTheLargestSizesShareOneDisc) {
  constexpr int64_t kMax = INT64_MAX;
  for (int files : {2, 13}) {
    SCOPED_TRACE(files);
    NodeArena arena;
    s_flinfo* dir = NewNode(arena, "D", true);
    dir->attr = kAttrDirectory;
    // The directory's total is less than the sum of its children. Shares of this total would be
    // close to 1 for each file, so the shares have to be measured against the true sum, which does
    // not fit in 64 signed bits.
    dir->set_totsize(kMax);
    for (int i = 0; i < files; ++i) {
      s_flinfo* f = NewNode(arena, "f" + std::to_string(i), false);
      f->size = kMax - i;
      AppendChild(dir, f);
    }
    entries = CollectPieEntries(dir);
    count = ComputePieSlices(dir, entries, slices);
    // Two files give two slices; thirteen give ten entries and one slice that gathers the last
    // three.
    ASSERT_EQ(count, std::min(files, kPieEntryMax + 1));
    long double sum = 0;
    for (int i = 0; i < count; ++i) {
      EXPECT_GT(slices[i].fraction, 0) << i;
      EXPECT_LE(slices[i].fraction, 1) << i;
      sum += slices[i].fraction;
    }
    EXPECT_NEAR(static_cast<double>(sum), 1.0, 1e-12);
  }
}

TEST_F(PieSlicesTest, EntryIndexLooksOnlyAtFilledPlaces) {
  PieDirectory d;
  s_flinfo* a = d.AddFile("a", 2);
  s_flinfo* b = d.AddFile("b", 1);
  Compute(d);
  EXPECT_EQ(PieEntryIndex(entries, a), 0);
  EXPECT_EQ(PieEntryIndex(entries, b), 1);
  // Unused places hold null, so a plain search for null would find place 2; the answer must be -1.
  EXPECT_EQ(PieEntryIndex(entries, nullptr), -1);
  EXPECT_EQ(PieEntryIndex(entries, d.dir()), -1);
}

}  // namespace
