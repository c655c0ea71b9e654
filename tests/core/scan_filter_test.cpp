// A read's entry filter: what it excludes is listed as a marked, empty, not
// entered entry; what it omits is not listed; the rest is read as always.
#include <gtest/gtest.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "model/node.h"
#include "model/tree_builder.h"
#include "scan/reader.h"
#include "scan_fixture.h"
#include "settings/options.h"

namespace {

// Excludes names that start with "x", omits those that start with "o", and
// remembers every entry it was asked about, by its path below the top.
class PrefixFilter : public EntryFilter {
 public:
  explicit PrefixFilter(const s_flinfo* top) : top_(top) {}

  // Const yet called from the read's worker threads, up to four at once here, so the record it
  // keeps is mutable and guarded by the mutex.
  EntryVerdict Judge(const s_flinfo* parent, std::string_view name, bool directory) const override {
    std::string path(name);
    // Climbs from the parent and puts each directory's name in front, stopping at top_ by pointer:
    // "inner" under "sub" becomes "sub/inner". The parent must be top_ or lie below it, otherwise
    // the climb runs off the root into null.
    for (const s_flinfo* p = parent; p != top_; p = p->parent) path = std::string(p->name()) + "/" + path;
    {
      std::lock_guard lock(mutex_);
      asked_.insert(path + (directory ? "/" : ""));
    }
    // Only the entry's own name decides, not its path, so "sub/xinner" is excluded although "sub"
    // is taken.
    if (name.starts_with("x")) return EntryVerdict::Exclude;
    if (name.starts_with("o")) return EntryVerdict::Omit;
    return EntryVerdict::Take;
  }

  // Hands out a copy made under the lock, so the caller can compare it without holding the mutex.
  std::set<std::string> asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  const s_flinfo* top_;
  mutable std::mutex mutex_;
  mutable std::set<std::string> asked_;
};

const s_flinfo* Child(const s_flinfo* dir, std::string_view name) {
  for (const s_flinfo* c = dir->child(); c != nullptr; c = c->next)
    if (c->name() == name) return c;
  return nullptr;
}

class ScanFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    CancelRequested = false;
    SetDefaultOptions();
    // A fixed cluster size makes the allocated totals below independent of the file system that
    // holds the temporary directory.
    Options.Cluster = ClusterKind::Fixed;
    Options.ClusterSize = 4096;
    MakeFile(tmp / "keep", 1000);
    // The second name gives "keep" a link count of 2, so "keep" is still reported as a link when
    // "xlink" is excluded.
    ASSERT_EQ(link((tmp / "keep").c_str(), (tmp / "xlink").c_str()), 0);
    MakeFile(tmp / "xfile", 5000);
    MakeFile(tmp / "ofile", 7000);
    MakeDir(tmp / "sub");
    MakeFile(tmp / "sub/inner", 300);
    MakeFile(tmp / "sub/xinner", 9000);
    MakeDir(tmp / "xdir");
    MakeFile(tmp / "xdir/hidden", 11000);
    MakeDir(tmp / "odir");
    MakeFile(tmp / "odir/gone", 13000);
  }
  void TearDown() override { ClearModel(); }
  ScanTempDir tmp;
};

TEST_F(ScanFilterTest, ExcludedEntriesAreListedEmptyAndNotEnteredOmittedOnesAreNotListed) {
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    s_flinfo* top = NewDirNode();
    // The filter needs the top node before the read starts, because its paths end there.
    PrefixFilter filter(top);
    std::vector<LinkedNode> links;
    ReadTally tally;
    ASSERT_EQ(ReadDirectory(tmp.path(), top, {}, threads, &links, &tally, &filter), ReadOk);

    // "xdir/hidden" and "odir/gone" are absent: neither an excluded nor an omitted directory has
    // its contents judged.
    EXPECT_EQ(filter.asked(), (std::set<std::string>{"keep", "xlink", "xfile", "ofile", "sub/", "sub/inner",
                                                     "sub/xinner", "xdir/", "odir/"}))
        << "asked once for each entry of a directory that is entered";
    EXPECT_EQ(Child(top, "ofile"), nullptr);
    EXPECT_EQ(Child(top, "odir"), nullptr);
    for (const char* name : {"xlink", "xfile", "xdir"}) {
      SCOPED_TRACE(name);
      const s_flinfo* x = Child(top, name);
      ASSERT_NE(x, nullptr);
      EXPECT_NE(x->attr & kAttrExcluded, 0u);
      EXPECT_EQ(x->size, 0);
      EXPECT_EQ(AllocatedBytes(x), 0);
      EXPECT_EQ(x->child(), nullptr);
    }
    EXPECT_NE(Child(top, "xdir")->attr & kAttrDirectory, 0u);
    EXPECT_EQ(Child(top, "xdir")->totclsize(), 0) << "nothing, under a chosen cluster size too";
    EXPECT_EQ(Child(top, "keep")->attr & kAttrExcluded, 0u);
    ASSERT_EQ(links.size(), 1u) << "an excluded link is not one to count";
    EXPECT_EQ(links[0].node, Child(top, "keep"));

    const s_flinfo* sub = Child(top, "sub");
    EXPECT_EQ(sub->totsize(), 300);
    // The excluded "xinner" still counts as a file, though its 9000 bytes do not.
    EXPECT_EQ(sub->count(), 2);
    EXPECT_EQ(top->totsize(), 1000 + 300);
    // 1000 and 300 bytes each round up to one cluster, and both entered directories take one:
    // 16384 in all.
    EXPECT_EQ(top->totclsize(), 4096 * 2 + 4096 * 2) << "top, sub; keep, inner";
    // Files only: "keep", "xlink", "xfile", "sub/inner" and "sub/xinner".
    EXPECT_EQ(top->count(), 5);
    EXPECT_EQ(tally.entries, static_cast<uint64_t>(CountFiles(top) + CountDirs(top)));
    EXPECT_EQ(tally.directories, static_cast<uint64_t>(CountDirs(top)));
    ClearModel();
  }
}

}  // namespace
