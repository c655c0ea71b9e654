/*
 * Deletes real entries below temporary folders and checks that nothing goes when the disk no
 * longer matches what was recorded. A test records the root with IdentifyDirectory, lets the tree
 * or its mounts change, and passes the root, the names below it and the expected kind to
 * RemoveEntry. For a replaced or remounted root the identity must be taken before the change, or
 * there is nothing to detect. The mount tests run each deletion in a child process, with openat2
 * working or refused, so that every way of walking the path meets the same cases.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "fileops/entry_location.h"
#include "model/node.h"
#include "platform/remove_entry.h"
#include "syscall_refusal.h"

namespace fs = std::filesystem;

namespace {

// WORK and elsewhere both hold an a.txt, so a deletion that strays through a link or a parent step
// shows up as a missing file in elsewhere.
class RemoveEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this buffer, so it has to be a writable array.
    char pattern[] = "/tmp/moltaru-remove-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    fs::create_directories(root / "WORK" / "sub");
    fs::create_directories(root / "elsewhere");
    Write("WORK/a.txt");
    Write("elsewhere/a.txt");
  }
  void TearDown() override { fs::remove_all(root); }

  void Write(const std::string& rel) { std::ofstream(root / rel) << "data"; }
  // The root's identity is read at the call, so it matches the root as it stands then. No inodes
  // are given for the names below it.
  EntryLocation At(std::initializer_list<std::string> names) const {
    return {root.string(), names, IdentifyDirectory(root)};
  }
  // Uses lstat, so a link would report its own mode; the mask keeps the permission, set-id and
  // sticky bits.
  mode_t Mode(const fs::path& p) const {
    struct stat st;
    EXPECT_EQ(lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  }

  fs::path root;
};

TEST_F(RemoveEntryTest, RemovesWhatIsStillOfTheExpectedKind) {
  fs::create_symlink(root / "elsewhere", root / "WORK" / "dirlink");
  fs::create_symlink(root / "elsewhere" / "a.txt", root / "WORK" / "filelink");

  EXPECT_TRUE(RemoveEntry(At({"WORK", "a.txt"}), EntryKind::File));
  EXPECT_TRUE(RemoveEntry(At({"WORK", "sub"}), EntryKind::Directory));
  EXPECT_TRUE(RemoveEntry(At({"WORK", "dirlink"}), EntryKind::Symlink));
  EXPECT_TRUE(RemoveEntry(At({"WORK", "filelink"}), EntryKind::Symlink));

  // symlink_status does not follow links, so a link left behind would still count as existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "WORK" / "a.txt")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "WORK" / "sub")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "WORK" / "dirlink")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "WORK" / "filelink")));
  // The links' targets are untouched.
  EXPECT_TRUE(fs::is_regular_file(root / "elsewhere" / "a.txt"));
}

TEST_F(RemoveEntryTest, DeletesNothingWhenTheEntryChangedSinceTheRead) {
  struct Case {
    const char* what;
    std::initializer_list<std::string> names;
    EntryKind modelSays;
  };
  // a.txt becomes a directory, sub a link to a directory, and WORK itself a
  // link to a folder that holds an a.txt of its own.
  fs::remove(root / "WORK" / "a.txt");
  // The new directory is empty, so a plain rmdir would succeed on it; only the kind differs from
  // the model's.
  fs::create_directory(root / "WORK" / "a.txt");
  fs::remove(root / "WORK" / "sub");
  fs::create_directory(root / "elsewhere" / "sub");
  fs::create_symlink(root / "elsewhere" / "sub", root / "WORK" / "sub");
  fs::create_directories(root / "moved");
  // Moving the real WORK away frees its name for a link. The changed entries are then reached
  // through moved/WORK, and WORK/a.txt leads through the link to an existing file in elsewhere.
  fs::rename(root / "WORK", root / "moved" / "WORK");
  fs::create_symlink(root / "elsewhere", root / "WORK");
  fs::create_directories(root / "elsewhere" / "WORK");

  for (const Case& k : {Case{"file became a directory", {"moved", "WORK", "a.txt"}, EntryKind::File},
                        Case{"directory became a link", {"moved", "WORK", "sub"}, EntryKind::Directory},
                        Case{"parent became a link", {"WORK", "a.txt"}, EntryKind::File},
                        Case{"gone", {"moved", "WORK", "none.txt"}, EntryKind::File},
                        Case{"a file is not a link", {"moved", "WORK", "sub"}, EntryKind::File}}) {
    // The root itself is unchanged, so each refusal must come from the names or the kind. As
    // nothing may be deleted, all cases can share one arrangement.
    EXPECT_FALSE(RemoveEntry(At(k.names), k.modelSays)) << k.what;
  }
  EXPECT_TRUE(fs::is_directory(root / "moved" / "WORK" / "a.txt"));
  EXPECT_TRUE(fs::is_symlink(root / "moved" / "WORK" / "sub"));
  EXPECT_TRUE(fs::is_directory(root / "elsewhere" / "sub"));
  EXPECT_TRUE(fs::is_regular_file(root / "elsewhere" / "a.txt"));
}

// The model keeps each directory's inode: a directory of the same name put
// in its place is another one, and nothing below it is the model's.
TEST_F(RemoveEntryTest, DeletesNothingBelowADirectoryReplacedByAnotherOfItsName) {
  struct statfs info;
  ASSERT_EQ(statfs(root.c_str(), &info), 0);
  if (info.f_type != EXT4_SUPER_MAGIC && info.f_type != TMPFS_MAGIC && info.f_type != XFS_SUPER_MAGIC &&
      info.f_type != BTRFS_SUPER_MAGIC)
    GTEST_SKIP() << "the temporary folder's file system is not one known to keep inode numbers";
  // Keeps the low 32 bits of the inode number: 4294967297 would become 1.
  const auto inodeOf = [](const fs::path& p) {
    struct stat st;
    EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
    return static_cast<uint32_t>(st.st_ino);
  };
  // The inodes set next run parallel to names: one for WORK and 0 for a.txt. The 0 demands nothing
  // of that entry, as the successful removal at the end shows.
  EntryLocation where = At({"WORK", "a.txt"});
  where.inodes = {inodeOf(root / "WORK"), 0};
  // Renamed rather than deleted: the old directory keeps its inode in use, so the new WORK cannot
  // be given the same number.
  fs::rename(root / "WORK", root / "WORK.old");
  fs::create_directories(root / "WORK");
  Write("WORK/a.txt");
  EXPECT_FALSE(RemoveEntry(where, EntryKind::File));
  EXPECT_TRUE(fs::exists(root / "WORK" / "a.txt"));
  where.inodes = {inodeOf(root / "WORK"), 0};
  // Same path and kind as the refused call, with only the inode of WORK updated, which shows that
  // the inode alone caused the refusal.
  EXPECT_TRUE(RemoveEntry(where, EntryKind::File)) << "the directory that stands there now";
}

TEST_F(RemoveEntryTest, RefusesNamesThatAreNotOneComponent) {
  for (const std::string& bad :
       {std::string("WORK/a.txt"), std::string(".."), std::string("."), std::string()})
    EXPECT_FALSE(RemoveEntry(At({bad}), EntryKind::File)) << bad;
  // Resolved by the system, this path would reach the existing elsewhere/a.txt, so the refusal is
  // not just a missing file.
  EXPECT_FALSE(RemoveEntry(At({"WORK", "..", "elsewhere", "a.txt"}), EntryKind::File));
  // An empty list of names would mean the root itself.
  EXPECT_FALSE(RemoveEntry({root.string(), {}, IdentifyDirectory(root)}, EntryKind::File));
  EXPECT_TRUE(fs::exists(root / "WORK" / "a.txt"));
  EXPECT_TRUE(fs::exists(root / "elsewhere" / "a.txt"));
}

TEST_F(RemoveEntryTest, NonEmptyDirectoryOnTheDiskIsNotRemoved) {
  // Stands for a file that appeared after the read, when the model still believes sub to be empty.
  Write("WORK/sub/late.txt");
  EXPECT_FALSE(RemoveEntry(At({"WORK", "sub"}), EntryKind::Directory));
  EXPECT_TRUE(fs::exists(root / "WORK" / "sub" / "late.txt"));
}

TEST_F(RemoveEntryTest, AttributesAsTheListingMapsThem) {
  Write("WORK/.hidden");
  // Mode 0440 has no owner write bit, which is what the listing shows as read-only.
  fs::permissions(root / "WORK" / "a.txt", fs::perms::owner_read | fs::perms::group_read);
  ASSERT_EQ(mkfifo((root / "WORK" / "pipe").c_str(), 0644), 0);
  fs::create_symlink("a.txt", root / "WORK" / "link");

  struct Case {
    const char* name;
    int64_t attr;
  };
  // The link reports itself and not its target a.txt, the pipe is marked as system without the
  // archive bit, and a missing entry gives -1.
  for (const Case& k : {Case{"a.txt", kAttrArchive | kAttrReadOnly},
                        Case{".hidden", kAttrArchive | kAttrHidden}, Case{"pipe", kAttrSystem},
                        Case{"link", kAttrSymlink}, Case{"sub", kAttrDirectory}, Case{"missing", -1}}) {
    EXPECT_EQ(ReadEntryAttributes(At({"WORK", k.name})), k.attr) << k.name;
  }
}

TEST_F(RemoveEntryTest, ClearingReadOnlyAddsOnlyOwnerWriteAndNeverFollowsALink) {
  fs::permissions(root / "WORK" / "a.txt", fs::perms::owner_read | fs::perms::group_read);
  fs::permissions(root / "elsewhere" / "a.txt", fs::perms::owner_read);
  fs::create_symlink(root / "elsewhere" / "a.txt", root / "WORK" / "link");

  EXPECT_TRUE(AddOwnerWrite(At({"WORK", "a.txt"})));
  // 0440 with the owner's 0200 added is 0640; group and others gain nothing.
  EXPECT_EQ(Mode(root / "WORK" / "a.txt"), 0640u);
  // A link counts as success although nothing is changed: its target keeps mode 0400.
  EXPECT_TRUE(AddOwnerWrite(At({"WORK", "link"})));
  EXPECT_EQ(Mode(root / "elsewhere" / "a.txt"), 0400u);
  EXPECT_FALSE(AddOwnerWrite(At({"WORK", "missing"})));
}

}  // namespace

namespace {

// How the walk is made to stay on the mount that was read.
enum class Walk { Openat2, NoOpenat2, Openat2Filtered };

// The empty string is reached only by a value outside the enumeration.
const char* Named(Walk walk) {
  switch (walk) {
    case Walk::Openat2: return "openat2";
    case Walk::NoOpenat2: return "a kernel without openat2 (ENOSYS)";
    case Walk::Openat2Filtered: return "a sandbox that filters openat2 (EPERM)";
  }
  return "";
}

// RemoveEntry in a child that sees openat2 as `walk` says: 0 removed, 1 not.
int RemoveInChild(const EntryLocation& where, EntryKind kind, Walk walk) {
  // The refusal is set up inside the child, so the test process keeps a working openat2 for the
  // next walk. A set-up failure has its own exit code, which callers turn into a skip instead of a
  // result.
  const ChildOutcome outcome = RunInChild([&] {
    if (walk == Walk::NoOpenat2 && !RefuseSyscall(SYS_openat2, ENOSYS)) return kChildCannotSetUp;
    if (walk == Walk::Openat2Filtered && !RefuseSyscall(SYS_openat2, EPERM)) return kChildCannotSetUp;
    return RemoveEntry(where, kind) ? 0 : 1;
  });
  // A child that did not exit normally gives -1, which matches neither 0 nor 1 and so fails the
  // caller's check.
  return outcome.exited ? outcome.code : -1;
}

// A drive of its own (a tmpfs) holding WORK/a.txt, WORK/sub/b.txt and
// OTHER/a.txt, read before each case changes what is mounted.
class MountChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/moltaru-mounts-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base_ = pattern;
    drive_ = base_ / "drive";
    fs::create_directories(drive_);
  }
  void TearDown() override {
    // Must come before remove_all, which would otherwise descend into whatever is still mounted
    // and fail on the busy mount points.
    UnmountAll();
    fs::remove_all(base_);
  }
  // Binds source to the folder, or mounts a new tmpfs there and ignores source. Only a mount that
  // succeeded is recorded, so UnmountAll undoes exactly those.
  bool Mount(const fs::path& source, const fs::path& at, bool bind) {
    fs::create_directories(at);
    const bool ok = bind ? mount(source.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) == 0
                         : mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") == 0;
    if (ok) mounted_.push_back(at);
    return ok;
  }
  void UnmountAll() {
    // Newest first, because a later mount can lie inside or on top of an earlier one. MNT_DETACH
    // takes a mount off even while it is in use.
    for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
    mounted_.clear();
  }
  // The drive mounted afresh and filled; false (the test then skips) when
  // not root.
  bool MakeDrive() {
    UnmountAll();
    // With the mounts gone this also clears files that a case wrote into the bare folder
    // underneath.
    fs::remove_all(drive_);
    fs::create_directories(drive_);
    if (!Mount({}, drive_, false)) return false;
    for (const char* dir : {"WORK/sub", "OTHER"}) fs::create_directories(drive_ / dir);
    for (const char* file : {"WORK/a.txt", "WORK/sub/b.txt", "OTHER/a.txt"})
      std::ofstream(drive_ / file) << "x";
    return true;
  }
  // A file of another content than the drive's, where one of those was.
  static void PutOtherFile(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "y";
  }

  fs::path base_, drive_;
  // Mount points in the order they were mounted. A path may occur twice, as when a second file
  // system covers the drive; each unmount then takes off the topmost one.
  std::vector<fs::path> mounted_;
};

TEST_F(MountChangeTest, NothingIsDeletedOnAnotherMountThanTheOneRead) {
  struct Case {
    const char* what;
    std::function<bool()> change;  // false: cannot be set up here
    std::vector<std::string> names;
    EntryKind kind;
    fs::path stays;  // the entry of the other file system that must stay
  };
  const fs::path elsewhere = base_ / "elsewhere";
  // The lambdas only describe the changes; each runs later, on a drive that MakeDrive has just
  // filled.
  const std::vector<Case> cases = {
      {"another file system over a folder",
       [&] {
         // The new file system hides the old WORK, and the file put there next has the same path,
         // so the names alone cannot tell the two apart.
         if (!Mount({}, drive_ / "WORK", false)) return false;
         PutOtherFile(drive_ / "WORK/a.txt");
         return true;
       },
       {"WORK", "a.txt"},
       EntryKind::File,
       drive_ / "WORK/a.txt"},
      {"a bind mount of the same file system over a folder",
       [&] { return Mount(drive_ / "OTHER", drive_ / "WORK", true); },
       {"WORK", "a.txt"},
       EntryKind::File,
       drive_ / "OTHER/a.txt"},
      {"a bind mount over a folder on the way",
       [&] {
         // Written before the bind mount so that WORK/sub/b.txt still exists through it. Both
         // sides are one file system with one device number, so comparing devices would not notice
         // the change.
         PutOtherFile(drive_ / "OTHER/sub/b.txt");
         return Mount(drive_ / "OTHER", drive_ / "WORK", true);
       },
       {"WORK", "sub", "b.txt"},
       EntryKind::File,
       drive_ / "OTHER/sub/b.txt"},
      {"the drive unmounted",
       [&] {
         // The path now leads into the plain folder that was under the mount, and a file of the
         // same name is put there.
         UnmountAll();
         PutOtherFile(drive_ / "WORK/a.txt");
         return true;
       },
       {"WORK", "a.txt"},
       EntryKind::File,
       drive_ / "WORK/a.txt"},
      {"another file system over the drive",
       [&] {
         if (!Mount({}, drive_, false)) return false;
         PutOtherFile(drive_ / "WORK/a.txt");
         return true;
       },
       {"WORK", "a.txt"},
       EntryKind::File,
       drive_ / "WORK/a.txt"},
      {"an empty folder mounted over the directory to remove",
       [&] {
         // Empty on purpose: a directory with contents would be refused anyway and prove nothing
         // about the mount.
         fs::create_directories(elsewhere);
         return Mount(elsewhere, drive_ / "WORK/sub", true);
       },
       {"WORK", "sub"},
       EntryKind::Directory,
       elsewhere},
  };
  // Three walks times six cases, each on a fresh drive. A skip returns from the whole test, so it
  // also ends the remaining combinations.
  for (const Walk walk : {Walk::Openat2, Walk::NoOpenat2, Walk::Openat2Filtered}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + Named(walk));
      if (!MakeDrive()) GTEST_SKIP() << "cannot mount here (not root?)";
      fs::remove_all(elsewhere);
      // Empties the directory that is to be removed, so that its contents cannot be the reason for
      // the refusal.
      if (c.kind == EntryKind::Directory) fs::remove(drive_ / "WORK/sub/b.txt");
      // Taken between filling the drive and changing it, as a read of the drive would have done.
      const DirectoryIdentity read = IdentifyDirectory(drive_);
      ASSERT_TRUE(read.known);
      if (!c.change()) GTEST_SKIP() << "cannot mount here";
      const EntryLocation where{drive_.string(), c.names, read};
      const int removed = RemoveInChild(where, c.kind, walk);
      if (removed == kChildCannotSetUp) GTEST_SKIP() << "cannot filter system calls here";
      EXPECT_EQ(removed, 1) << "the entry of another mount was removed";
      EXPECT_TRUE(fs::exists(c.stays));
    }
  }
}

// The counterpart of the test above: with no mount changed each walk must succeed, so a walk that
// refused everything could not pass both.
TEST_F(MountChangeTest, EveryWalkRemovesWhatStillIsWhereItWasRead) {
  for (const Walk walk : {Walk::Openat2, Walk::NoOpenat2, Walk::Openat2Filtered}) {
    SCOPED_TRACE(Named(walk));
    if (!MakeDrive()) GTEST_SKIP() << "cannot mount here (not root?)";
    const EntryLocation where{drive_.string(), {"WORK", "sub", "b.txt"}, IdentifyDirectory(drive_)};
    const int removed = RemoveInChild(where, EntryKind::File, walk);
    if (removed == kChildCannotSetUp) GTEST_SKIP() << "cannot filter system calls here";
    EXPECT_EQ(removed, 0);
    EXPECT_FALSE(fs::exists(drive_ / "WORK/sub/b.txt"));
  }
}

TEST(RemoveEntryRoot, NothingIsDoneWithoutTheRootAsItWasRead) {
  char pattern[] = "/tmp/moltaru-root-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  std::ofstream(root / "a.txt") << "x";
  // Recorded before the swap. The old folder is renamed, not deleted, so its inode stays in use
  // and the new folder must differ from it.
  const DirectoryIdentity read = IdentifyDirectory(root);
  // The folder replaced by another of the same name.
  fs::rename(root, root.string() + ".old");
  fs::create_directories(root);
  std::ofstream(root / "a.txt") << "y";
  EXPECT_FALSE(RemoveEntry({root.string(), {"a.txt"}, read}, EntryKind::File));
  EXPECT_FALSE(RemoveEntry({root.string(), {"a.txt"}, {}}, EntryKind::File)) << "no root recorded";
  // The other two operations depend on the root's identity as well: no mode is changed, and the
  // attributes read as -1.
  EXPECT_FALSE(AddOwnerWrite({root.string(), {"a.txt"}, read}));
  EXPECT_EQ(ReadEntryAttributes({root.string(), {"a.txt"}, read}), -1);
  EXPECT_TRUE(fs::exists(root / "a.txt"));
  // The new folder's own identity lets the removal through, so the earlier refusals were due to
  // the identity and not to the path.
  EXPECT_TRUE(RemoveEntry({root.string(), {"a.txt"}, IdentifyDirectory(root)}, EntryKind::File));
  // There is no fixture here, so both the new folder and the renamed one are cleared by hand.
  fs::remove_all(root);
  fs::remove_all(root.string() + ".old");
}

}  // namespace
