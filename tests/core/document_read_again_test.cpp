// Reading one directory again through the document on a tmpfs that changes
// under the read: mounts over a directory, links swapped in above it, a
// directory turned into a file. Every figure left is checked against du.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/document.h"
#include "model/node.h"
#include "model/node_lookup.h"
#include "program_output.h"
#include "scan/drive_info.h"
#include "scan_fixture.h"
#include "settings/options.h"

namespace {

s_flinfo* ChildNamed(const s_flinfo* dir, std::string_view name) {
  for (s_flinfo* c = dir->child(); c != nullptr; c = c->next)
    if (c->name() == name) return c;
  return nullptr;
}

// Gives null once a name is missing. Reading again can replace nodes, so the tests look a node up
// afresh where the old pointer may no longer hold.
s_flinfo* At(const std::string& relative) {
  s_flinfo* n = &Root;
  std::istringstream names(relative);
  for (std::string name; n != nullptr && std::getline(names, name, '/');) n = ChildNamed(n, name);
  return n;
}

// The cases' changes run on the fixture, so it is open to them.
class ReadAgainTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    if (unshare(CLONE_NEWNS) == 0) mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
  }
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    SetDefaultOptions();
    drive_ = dir_ / "drive";
    outside_ = dir_ / "outside";
    tmpfs_ = std::make_unique<ScanTmpfs>(drive_);
    // A second tmpfs, so that anything under outside_ is on another device than the drive,
    // whatever path leads to it.
    elsewhere_ = std::make_unique<ScanTmpfs>(outside_);
    if (!tmpfs_->ok() || !elsewhere_->ok()) GTEST_SKIP() << "cannot mount a tmpfs here";
    for (const char* d : {"p", "p/c", "p/c/cd", "b", "x"}) MakeDir(Path(d));
    WriteFile(Path("p/c/one"), 5000);
    WriteFile(Path("p/c/cd/two"), 7000);
    WriteFile(Path("x/three"), 9000);
    MakeDir(outside_ + "/c");
    // Has the name "c" so that a path p/c still resolves once p leads here. At 5,000,000 bytes it
    // dwarfs the drive's own files, so counting it in by mistake can't go unnoticed.
    WriteFile(outside_ + "/c/big", 5'000'000);
  }
  void TearDown() override {
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
    ClearModel();
    ResetModel();
    DriveInfo = TDriveInfo{};
  }

  std::string Path(const std::string& relative) const { return drive_ + "/" + relative; }
  void Read() { ASSERT_EQ(document_.Read(drive_, ReadOrigin::Folder, true, {}), ReadOk); }
  // A mount is noted only once it has succeeded, so that TearDown undoes just those that exist.
  void MountOver(const std::string& relative, const char* source, const char* type, unsigned long flags) {
    ASSERT_EQ(mount(source, Path(relative).c_str(), type, flags, nullptr), 0) << relative;
    mounts_.push_back(Path(relative));
  }

  // The node, if it still stands, and every directory above it against
  // du -sxB1; the mismatches as text.
  std::string CompareUpFrom(const s_flinfo* n) const {
    std::ostringstream out;
    // Climbs by the parent links up to and including the Root, so a difference that was applied in
    // one directory but not passed on shows at the level where it was lost.
    for (const s_flinfo* d = n; d != nullptr; d = d->parent) {
      if (!IsDir(d)) continue;
      const std::string path = d == &Root ? drive_ : drive_ + NodeFullPath(d, false);
      const bool entered = (d->attr & kAttrOtherFileSystem) == 0;
      // du starts inside whatever is mounted on the path it is given, and would report the other
      // file system's size. A directory marked as not entered is therefore expected to take
      // nothing.
      const int64_t du = entered ? DuBytes(path) : 0;
      if (d->totclsize() != du) out << path << ": " << d->totclsize() << ", du -sxB1 " << du << "\n";
    }
    return out.str();
  }

  ScanTempDir dir_;
  std::string drive_, outside_;
  std::unique_ptr<ScanTmpfs> tmpfs_, elsewhere_;
  std::vector<std::string> mounts_;
  Document document_;
};

// Each kind of mount is tried once before the first read and once after it. Both orders have to
// end in the same state: b listed with the mark, without children and without size.
TEST_F(ReadAgainTest, ADirectoryCoveredByAMountStaysListedUnentered) {
  struct Case {
    const char* name;
    bool mountedAtFirstRead;
    std::function<void(ReadAgainTest&)> mount;
  } cases[] = {
      {"a tmpfs mounted since", false, [](ReadAgainTest& t) { t.MountOver("b", "x", "tmpfs", 0); }},
      {"a tmpfs mounted before", true, [](ReadAgainTest& t) { t.MountOver("b", "x", "tmpfs", 0); }},
      {"another file system's folder bound since", false,
       [](ReadAgainTest& t) { t.MountOver("b", (t.outside_ + "/c").c_str(), nullptr, MS_BIND); }},
      {"another file system's folder bound before", true,
       [](ReadAgainTest& t) { t.MountOver("b", (t.outside_ + "/c").c_str(), nullptr, MS_BIND); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.mountedAtFirstRead) c.mount(*this);
    Read();
    if (!c.mountedAtFirstRead) c.mount(*this);
    // Written after the mount, so it lands in the covering file system. Its 3,000,000 bytes must
    // not reach b or the Root.
    WriteFile(Path("b/filled"), 3'000'000);
    s_flinfo* b = At("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(document_.ReadAgain(b, {}), ReadAgainResult::Replaced);
    // The node itself stays in place, so pointers to b held from before the read remain good.
    EXPECT_EQ(At("b"), b);
    EXPECT_NE(b->attr & kAttrOtherFileSystem, 0u);
    EXPECT_EQ(b->child(), nullptr);
    EXPECT_EQ(b->totsize(), 0);
    EXPECT_EQ(CompareUpFrom(b), "");
    const FileInstant mtime = b->mtime();
    // The Root read again lists it the same way, and so does a fresh read.
    EXPECT_EQ(document_.ReadAgain(&Root, {}), ReadAgainResult::Replaced);
    EXPECT_EQ(CompareUpFrom(At("b")), "");
    Read();
    EXPECT_EQ(At("b")->mtime(), mtime) << "the mounted root's times";
    EXPECT_NE(At("b")->attr & kAttrOtherFileSystem, 0u);
    // Uncovers b again for the next case, and takes the mount off the list so that TearDown
    // doesn't unmount the path a second time.
    umount2(mounts_.back().c_str(), MNT_DETACH);
    mounts_.pop_back();
    std::filesystem::remove(Path("b/filled"));
  }
}

TEST_F(ReadAgainTest, AnUnmountedDirectoryIsEnteredAgain) {
  MountOver("b", "x", "tmpfs", 0);
  Read();
  umount2(mounts_.back().c_str(), MNT_DETACH);
  mounts_.pop_back();
  // Goes into the directory that had been hidden under the mount, which the first read could not
  // see.
  WriteFile(Path("b/own"), 20000);
  s_flinfo* b = At("b");
  EXPECT_EQ(document_.ReadAgain(b, {}), ReadAgainResult::Replaced);
  EXPECT_EQ(b->attr & kAttrOtherFileSystem, 0u);
  EXPECT_NE(ChildNamed(b, "own"), nullptr);
  EXPECT_EQ(CompareUpFrom(b), "");
  // It is known as the directory it is now, no longer as the mounted root.
  WriteFile(Path("b/more"), 3000);
  EXPECT_EQ(document_.ReadAgain(b, {}), ReadAgainResult::Replaced);
  EXPECT_NE(ChildNamed(b, "more"), nullptr);
  EXPECT_EQ(CompareUpFrom(b), "");
}

// In most of these cases the path p/c still opens a directory. What counts is whether it is the
// directory read before, reached without following a link or crossing into another file system.
TEST_F(ReadAgainTest, AWayThatNoLongerLeadsThroughTheDriveCountsAsGone) {
  struct Case {
    const char* name;
    std::function<void(ReadAgainTest&)> change;
  } cases[] = {
      {"a parent swapped for a link elsewhere",
       [](ReadAgainTest& t) {
         // After the swap, p/c resolves to outside_/c with its big file, so a read that followed
         // the link would succeed with the wrong content.
         std::filesystem::rename(t.Path("p"), t.Path("p.real"));
         std::filesystem::create_directory_symlink(t.outside_, t.Path("p"));
       }},
      {"a parent covered by another file system",
       [](ReadAgainTest& t) { t.MountOver("p", t.outside_.c_str(), nullptr, MS_BIND); }},
      {"the directory itself swapped for a link",
       [](ReadAgainTest& t) {
         std::filesystem::rename(t.Path("p/c"), t.Path("c.real"));
         std::filesystem::create_directory_symlink(t.outside_ + "/c", t.Path("p/c"));
       }},
      {"the directory removed", [](ReadAgainTest& t) { std::filesystem::remove_all(t.Path("p/c")); }},
      {"a parent replaced by another directory of its name",
       [](ReadAgainTest& t) {
         // Here the names and the file system are the same and no link is involved; only the
         // directories themselves differ from those read before.
         std::filesystem::rename(t.Path("p"), t.Path("p.real"));
         MakeDir(t.Path("p"));
         MakeDir(t.Path("p/c"));
         WriteFile(t.Path("p/c/other"), 1000);
       }},
      {"the directory itself replaced by another of its name",
       [](ReadAgainTest& t) {
         std::filesystem::rename(t.Path("p/c"), t.Path("c.real"));
         MakeDir(t.Path("p/c"));
         WriteFile(t.Path("p/c/other"), 1000);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Read();
    s_flinfo* p = At("p");
    s_flinfo* dir = At("p/c");
    ASSERT_NE(dir, nullptr);
    // Taken before the change, because the node may not be used once the read has dropped it.
    const int64_t rootBefore = Root.totclsize(), cBefore = dir->totclsize();
    c.change(*this);
    EXPECT_EQ(document_.ReadAgain(dir, {}), ReadAgainResult::Gone);
    EXPECT_EQ(ChildNamed(p, "c"), nullptr);
    // The Root loses exactly what c held. A larger or smaller difference would mean that something
    // of the replacement was counted, or that part of c was left behind.
    EXPECT_EQ(Root.totclsize(), rootBefore - cBefore) << "nothing of another file system counted in";
    // Back as it was, for the next case.
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
    mounts_.clear();
    // What stands in the way's place (a link, another directory) goes.
    if (std::filesystem::exists(Path("c.real"))) {
      // The replacement has to go first, since a directory can't be renamed onto a link or onto a
      // directory that isn't empty. remove_all takes away a link itself and not its target, so
      // outside_ keeps its files.
      std::filesystem::remove_all(Path("p/c"));
      std::filesystem::rename(Path("c.real"), Path("p/c"));
    }
    if (std::filesystem::exists(Path("p.real"))) {
      std::filesystem::remove_all(Path("p"));
      std::filesystem::rename(Path("p.real"), Path("p"));
    }
    // Only the case that deleted p/c arrives here without it; the others have it back by renaming.
    if (!std::filesystem::exists(Path("p/c"))) {
      MakeDir(Path("p/c"));
      MakeDir(Path("p/c/cd"));
      WriteFile(Path("p/c/one"), 5000);
      WriteFile(Path("p/c/cd/two"), 7000);
    }
  }
}

TEST_F(ReadAgainTest, ADirectoryThatBecameAFileShowsTheFileInItsParent) {
  for (bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "the file has a second link" : "a plain file");
    Read();
    s_flinfo* c = At("p/c");
    s_flinfo* cd = At("p/c/cd");
    ASSERT_NE(cd, nullptr);
    std::filesystem::remove_all(Path("p/c/cd"));
    WriteFile(Path("p/c/cd"), 45000);
    if (linked) {
      // The second name is made in p/c, outside what the next read covers, so the file is first
      // known under "cd" alone.
      ASSERT_EQ(link(Path("p/c/cd").c_str(), Path("p/c/again").c_str()), 0);
    }
    EXPECT_EQ(document_.ReadAgain(cd, {}), ReadAgainResult::Replaced);
    s_flinfo* file = ChildNamed(c, "cd");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(IsDir(file));
    EXPECT_EQ(file->size, 45000);
    // "one" and "cd". The name "again" is on the disk but is not in the tree until p/c itself is
    // read.
    EXPECT_EQ(c->count(), 2);
    EXPECT_EQ(CompareUpFrom(c), "");
    // The second name is read with its parent, and the inode still counts once.
    if (linked) {
      EXPECT_EQ(document_.ReadAgain(c, {}), ReadAgainResult::Replaced);
      EXPECT_EQ(CompareUpFrom(c), "");
      std::filesystem::remove(Path("p/c/again"));
    }
    std::filesystem::remove(Path("p/c/cd"));
    MakeDir(Path("p/c/cd"));
  }
}

// Each change lies below the directory read next, and that directory moves up from cd over p/c to
// the Root. Nothing above it is out of date, so every level can be compared with du.
TEST_F(ReadAgainTest, ADirectoryReadAgainAgreesWithDuUpToTheRoot) {
  Read();
  WriteFile(Path("p/c/cd/new"), 12345);
  s_flinfo* cd = At("p/c/cd");
  EXPECT_EQ(document_.ReadAgain(cd, {}), ReadAgainResult::Replaced);
  EXPECT_EQ(CompareUpFrom(cd), "");
  std::filesystem::remove(Path("p/c/one"));
  EXPECT_EQ(document_.ReadAgain(At("p/c"), {}), ReadAgainResult::Replaced);
  EXPECT_EQ(CompareUpFrom(At("p/c")), "");
  WriteFile(Path("x/four"), 70000);
  EXPECT_EQ(document_.ReadAgain(&Root, {}), ReadAgainResult::Replaced);
  EXPECT_EQ(CompareUpFrom(&Root), "");
}

// A name that a re-read finds for an inode read before under another name
// alone, with one link: the inode counts once wherever both are below.
TEST_F(ReadAgainTest, ANewHardLinkCountsOnceWithTheNameReadBefore) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;  // existing name, new name
    const char* reread;
    // The directories then known as they are (those of a new name unread left out).
    std::vector<const char*> current = {"la", "la/s", "lb", "x"};
  } cases[] = {
      {"the new name in the directory read again", {{"lb/f", "la/g"}}, "la"},
      {"the new name deeper below it", {{"lb/f", "la/s/g"}}, "la"},
      {"two new names", {{"lb/f", "la/g"}, {"lb/f", "la/s/h"}}, "la"},
      {"the first name deeper elsewhere", {{"x/three", "la/g"}}, "la"},
      {"both names in the directory read again", {{"la/s/one", "la/g"}}, "la"},
      {"the directory holding the first name read again", {{"lb/f", "la/g"}}, "lb", {"lb", "x"}},
      {"a directory that became a link of a file read before", {{"lb/f", "la/s"}}, "la/s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* d : {"la", "la/s", "lb"}) MakeDir(Path(d));
    WriteFile(Path("lb/f"), 60000);
    // Guards against matching links by size alone.
    WriteFile(Path("lb/same"), 60000);  // of the same size, another inode
    WriteFile(Path("la/s/one"), 60000);
    Read();
    for (const auto& [existing, added] : c.links) {
      // link() fails if the new name exists, so the directory has to make way first.
      if (std::string(added) == "la/s") std::filesystem::remove_all(Path(added));
      ASSERT_EQ(link(Path(existing).c_str(), Path(added).c_str()), 0) << added;
    }
    s_flinfo* reread = At(c.reread);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(document_.ReadAgain(reread, {}), ReadAgainResult::Replaced);
    for (const char* d : c.current) {
      // In the last case la/s is a file by now, and there is no directory to compare.
      if (s_flinfo* n = At(d); n != nullptr && IsDir(n)) {
        EXPECT_EQ(CompareUpFrom(n), "") << d;
      }
    }
    // Whatever is read again next, the figures stay du's.
    EXPECT_EQ(document_.ReadAgain(At("la"), {}), ReadAgainResult::Replaced);
    EXPECT_EQ(CompareUpFrom(At("la")), "");
    EXPECT_EQ(CompareUpFrom(At("lb")), "");
    // Only the added names are removed, so x/three keeps its first name and its content for the
    // next case. The rest is under la and lb, which each case builds anew.
    for (const auto& link : c.links) std::filesystem::remove(Path(link.second));
    std::filesystem::remove_all(Path("la"));
    std::filesystem::remove_all(Path("lb"));
  }
}

}  // namespace
