#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/node.h"
#include "platform/remove_entry.h"

namespace fs = std::filesystem;

namespace {

class RemoveEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
  EntryLocation At(std::initializer_list<std::string> names) const { return {root.string(), names}; }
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
  fs::create_directory(root / "WORK" / "a.txt");
  fs::remove(root / "WORK" / "sub");
  fs::create_directory(root / "elsewhere" / "sub");
  fs::create_symlink(root / "elsewhere" / "sub", root / "WORK" / "sub");
  fs::create_directories(root / "moved");
  fs::rename(root / "WORK", root / "moved" / "WORK");
  fs::create_symlink(root / "elsewhere", root / "WORK");
  fs::create_directories(root / "elsewhere" / "WORK");

  for (const Case& k : {Case{"file became a directory", {"moved", "WORK", "a.txt"}, EntryKind::File},
                        Case{"directory became a link", {"moved", "WORK", "sub"}, EntryKind::Directory},
                        Case{"parent became a link", {"WORK", "a.txt"}, EntryKind::File},
                        Case{"gone", {"moved", "WORK", "none.txt"}, EntryKind::File},
                        Case{"a file is not a link", {"moved", "WORK", "sub"}, EntryKind::File}}) {
    EXPECT_FALSE(RemoveEntry(At(k.names), k.modelSays)) << k.what;
  }
  EXPECT_TRUE(fs::is_directory(root / "moved" / "WORK" / "a.txt"));
  EXPECT_TRUE(fs::is_symlink(root / "moved" / "WORK" / "sub"));
  EXPECT_TRUE(fs::is_directory(root / "elsewhere" / "sub"));
  EXPECT_TRUE(fs::is_regular_file(root / "elsewhere" / "a.txt"));
}

TEST_F(RemoveEntryTest, RefusesNamesThatAreNotOneComponent) {
  for (const std::string& bad :
       {std::string("WORK/a.txt"), std::string(".."), std::string("."), std::string()})
    EXPECT_FALSE(RemoveEntry(At({bad}), EntryKind::File)) << bad;
  EXPECT_FALSE(RemoveEntry(At({"WORK", "..", "elsewhere", "a.txt"}), EntryKind::File));
  EXPECT_FALSE(RemoveEntry({root.string(), {}}, EntryKind::File));
  EXPECT_TRUE(fs::exists(root / "WORK" / "a.txt"));
  EXPECT_TRUE(fs::exists(root / "elsewhere" / "a.txt"));
}

TEST_F(RemoveEntryTest, NonEmptyDirectoryOnTheDiskIsNotRemoved) {
  Write("WORK/sub/late.txt");
  EXPECT_FALSE(RemoveEntry(At({"WORK", "sub"}), EntryKind::Directory));
  EXPECT_TRUE(fs::exists(root / "WORK" / "sub" / "late.txt"));
}

TEST_F(RemoveEntryTest, AttributesAsTheListingMapsThem) {
  Write("WORK/.hidden");
  fs::permissions(root / "WORK" / "a.txt", fs::perms::owner_read | fs::perms::group_read);
  ASSERT_EQ(mkfifo((root / "WORK" / "pipe").c_str(), 0644), 0);
  fs::create_symlink("a.txt", root / "WORK" / "link");

  struct Case {
    const char* name;
    int64_t attr;
  };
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
  EXPECT_EQ(Mode(root / "WORK" / "a.txt"), 0640u);
  EXPECT_TRUE(AddOwnerWrite(At({"WORK", "link"})));
  EXPECT_EQ(Mode(root / "elsewhere" / "a.txt"), 0400u);
  EXPECT_FALSE(AddOwnerWrite(At({"WORK", "missing"})));
}

}  // namespace
