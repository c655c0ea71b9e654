/*
 * Runs MoveEntryToTrash on a small tmpfs drive and checks both halves of the result: the entry
 * under files/ and its record under info/. The fixture mounts the drive, names the home and volume
 * Trash folders, and passes a fixed time to each call so that the recorded date can be checked.
 * Tests of success read the record through InfoPath, which also checks its format; tests of
 * refusal check that the entry stays and no record is left. Mounting needs root, so without it the
 * fixture's tests are skipped, while the path encoding test still runs.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/trash_entry.h"

namespace fs = std::filesystem;

namespace {

// Noon UTC: the same day in every time zone from -11 to +11 hours.
constexpr std::time_t kWhen = 1781524800;  // 2026-06-15T12:00:00Z

// A file that cannot be opened gives an empty text, so a comparison with a non-empty text also
// proves that the file exists.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The Path of a .trashinfo file that is well formed, or "" with a failure.
std::string InfoPath(const fs::path& p) {
  const std::string text = Slurp(p);
  const std::string head = "[Trash Info]\nPath=";
  // Stays npos when the header is wrong or the Path line does not end, which leaves the date empty
  // and fails the check below.
  const size_t end = text.starts_with(head) ? text.find('\n', head.size()) : std::string::npos;
  // DeletionDate=2026-06-1dThh:mm:ss, the day of kWhen in the zone in force.
  const std::string date = end == std::string::npos ? "" : text.substr(end + 1);
  // 13 characters of "DeletionDate=", 19 of date and time and the newline make 33, so nothing may
  // follow. The length is tested first, which keeps the indexing after it within the text.
  bool dateOk = date.size() == 33 && date.starts_with("DeletionDate=2026-06-1") &&
                (date[22] == '4' || date[22] == '5') && date[23] == 'T' && date[26] == ':' &&
                date[29] == ':' && date[32] == '\n';
  // dateOk comes first in the condition, so no character of a short text is read. The cast is
  // needed because isdigit is not defined for negative char values.
  for (size_t i : {24, 25, 27, 28, 30, 31})
    dateOk = dateOk && std::isdigit(static_cast<unsigned char>(date[i]));
  if (!dateOk) {
    ADD_FAILURE() << p << " reads:\n" << text;
    return "";
  }
  return text.substr(head.size(), end - head.size());
}

// A tmpfs drive (the volume whose Trash is used) and a home Trash on the
// temporary folder's own file system.
class TrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/moltaru-trash-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    drive = folder / "drive";
    // Only named here, not created. It lies outside the drive, so entries of the drive go to the
    // volume's Trash unless a test points this elsewhere.
    homeTrash = (folder / "home" / ".local" / "share" / "Trash").string();
    fs::create_directory(drive);
    if (mount("tmpfs", drive.c_str(), "tmpfs", 0, "size=4m,mode=0755") != 0) {
      // Saved at once, since building the message could change errno.
      const int error = errno;
      GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(error) << "); needs root";
    }
    // Stays false after a skip, and TearDown, which runs even then, leaves the unmount out.
    mounted = true;
    fs::create_directories(drive / "WORK" / "sub" / "deeper");
    Write(drive / "WORK" / "a.txt", "data");
    Write(drive / "WORK" / "sub" / "one.bin", "1");
    Write(drive / "WORK" / "sub" / "deeper" / "two.bin", "22");
    volumeTrash = drive / (".Trash-" + std::to_string(geteuid()));
  }
  void TearDown() override {
    if (mounted) umount2(drive.c_str(), MNT_DETACH);
    fs::remove_all(folder);
  }

  static void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  EntryLocation At(std::initializer_list<std::string> names) const {
    return {drive.string(), names, IdentifyDirectory(drive.string())};
  }
  // Uses homeTrash as it is at the time of the call, so a test can redirect it first.
  bool Trash(std::initializer_list<std::string> names, EntryKind kind) {
    return MoveEntryToTrash(At(names), kind, homeTrash, kWhen);
  }
  // Does not follow links, so a dangling link counts as existing.
  static bool Exists(const fs::path& p) { return fs::exists(fs::symlink_status(p)); }

  fs::path folder, drive, volumeTrash;
  std::string homeTrash;
  bool mounted = false;
};

TEST_F(TrashTest, MovesAFileAndAWholeDirectoryIntoTheVolumesTrash) {
  ASSERT_TRUE(Trash({"WORK", "a.txt"}, EntryKind::File));
  ASSERT_TRUE(Trash({"WORK", "sub"}, EntryKind::Directory));

  EXPECT_FALSE(Exists(drive / "WORK" / "a.txt"));
  EXPECT_FALSE(Exists(drive / "WORK" / "sub"));
  EXPECT_EQ(Slurp(volumeTrash / "files" / "a.txt"), "data");
  EXPECT_EQ(Slurp(volumeTrash / "files" / "sub" / "deeper" / "two.bin"), "22");
  EXPECT_EQ(InfoPath(volumeTrash / "info" / "a.txt.trashinfo"), "WORK/a.txt");
  EXPECT_EQ(InfoPath(volumeTrash / "info" / "sub.trashinfo"), "WORK/sub");
  // The home Trash is made first even when the entry goes elsewhere; the
  // user's Trash folders are private.
  EXPECT_TRUE(fs::is_directory(homeTrash));
  struct stat st;
  ASSERT_EQ(lstat(volumeTrash.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
}

TEST_F(TrashTest, WorksOnTheBytesOfANameThatIsNotUtf8) {
  // The literal is split because a hex escape takes every hex digit that follows, and the d of
  // "d.bin" is one.
  const std::string raw =
      "b\xff"
      "d.bin";
  const std::string replacement =
      "b\xEF\xBF\xBD"
      "d.bin";  // what a decoded name would read
  // Both names exist, so code that decoded the raw bytes would find and move the wrong file
  // instead of merely failing.
  Write(drive / "WORK" / raw, "raw");
  Write(drive / "WORK" / replacement, "decoded");

  ASSERT_TRUE(Trash({"WORK", raw}, EntryKind::File));

  EXPECT_FALSE(Exists(drive / "WORK" / raw));
  EXPECT_EQ(Slurp(drive / "WORK" / replacement), "decoded");
  EXPECT_EQ(Slurp(volumeTrash / "files" / raw), "raw");
  EXPECT_EQ(InfoPath(volumeTrash / "info" / (raw + ".trashinfo")), "WORK/b%FFd.bin");
}

TEST_F(TrashTest, GivesASecondEntryOfTheSameNameAnotherNumber) {
  ASSERT_TRUE(Trash({"WORK", "a.txt"}, EntryKind::File));
  Write(drive / "WORK" / "a.txt", "second");
  // A name left in files/ without its .trashinfo is not replaced either.
  Write(volumeTrash / "files" / "a.txt.2", "stray");
  // The plain name is taken by the first entry and a.txt.2 by the stray file, so this one ends up
  // as a.txt.3. The record takes the same number but keeps the original path.
  ASSERT_TRUE(Trash({"WORK", "a.txt"}, EntryKind::File));

  EXPECT_EQ(Slurp(volumeTrash / "files" / "a.txt"), "data");
  EXPECT_EQ(Slurp(volumeTrash / "files" / "a.txt.2"), "stray");
  EXPECT_EQ(Slurp(volumeTrash / "files" / "a.txt.3"), "second");
  EXPECT_FALSE(Exists(volumeTrash / "info" / "a.txt.2.trashinfo"));
  EXPECT_EQ(InfoPath(volumeTrash / "info" / "a.txt.3.trashinfo"), "WORK/a.txt");
}

// The shared .Trash counts only when it is a real directory with the sticky bit, and the entry
// then goes into a folder named by the user id. Otherwise the user's own .Trash-uid folder is
// used, and the move still succeeds.
TEST_F(TrashTest, UsesTheSharedTrashOnlyWhenItIsASafeStickyDirectory) {
  const std::string uid = std::to_string(geteuid());
  struct Case {
    const char* what;
    void (*make)(const fs::path& drive);
    bool shared;
  };
  // chmod sets the mode explicitly because the one given at creation is cut down by the umask.
  const Case cases[] = {
      {"sticky .Trash",
       [](const fs::path& d) { fs::create_directory(d / ".Trash"), chmod((d / ".Trash").c_str(), 01777); },
       true},
      {"not sticky",
       [](const fs::path& d) { fs::create_directory(d / ".Trash"), chmod((d / ".Trash").c_str(), 0777); },
       false},
      {"a link to a sticky folder",
       [](const fs::path& d) {
         fs::create_directory(d / "elsewhere"), chmod((d / "elsewhere").c_str(), 01777);
         fs::create_directory_symlink(d / "elsewhere", d / ".Trash");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing a link leaves its target, so elsewhere needs a removal of its own. The cases share
    // one drive, and a leftover folder or entry would change where the next one goes or which name
    // it gets.
    fs::remove_all(drive / ".Trash");
    fs::remove_all(drive / "elsewhere");
    fs::remove_all(volumeTrash);
    Write(drive / "WORK" / "a.txt", "data");
    c.make(drive);
    ASSERT_TRUE(Trash({"WORK", "a.txt"}, EntryKind::File));
    const fs::path used = c.shared ? drive / ".Trash" / uid : volumeTrash;
    EXPECT_EQ(Slurp(used / "files" / "a.txt"), "data");
    EXPECT_EQ(InfoPath(used / "info" / "a.txt.trashinfo"), "WORK/a.txt");
    EXPECT_EQ(Exists(volumeTrash), !c.shared);
    // Nothing may have been created through the link.
    EXPECT_FALSE(Exists(drive / "elsewhere" / uid));
  }
}

TEST_F(TrashTest, AnEntryOnTheHomeTrashsMountGoesThereWithItsFullPath) {
  // With the home Trash on the entry's own mount, it is preferred to the volume's Trash, and the
  // record holds an absolute path instead of one from the top of the volume.
  homeTrash = (drive / "home" / ".local" / "share" / "Trash").string();
  ASSERT_TRUE(Trash({"WORK", "sub"}, EntryKind::Directory));
  EXPECT_TRUE(fs::is_directory(homeTrash + "/files/sub/deeper"));
  EXPECT_EQ(InfoPath(homeTrash + "/info/sub.trashinfo"),
            PercentEncodePath((drive / "WORK" / "sub").string()));
  EXPECT_FALSE(Exists(volumeTrash));
}

TEST_F(TrashTest, AFolderReadAsADriveNamesEntriesFromTheTopOfItsVolume) {
  // The root is a folder inside the volume, so the names alone give sub/one.bin; the record must
  // still begin with WORK.
  const EntryLocation inFolder{
      (drive / "WORK").string(), {"sub", "one.bin"}, IdentifyDirectory((drive / "WORK").string())};
  ASSERT_TRUE(MoveEntryToTrash(inFolder, EntryKind::File, homeTrash, kWhen));
  EXPECT_EQ(Slurp(volumeTrash / "files" / "one.bin"), "1");
  EXPECT_EQ(InfoPath(volumeTrash / "info" / "one.bin.trashinfo"), "WORK/sub/one.bin");
}

TEST_F(TrashTest, MovesNothingAndLeavesNoTrashInfoWhenTheMoveCannotBeDoneWhole) {
  fs::create_directories(drive / "elsewhere" / "sub");
  fs::create_directory_symlink(drive / "elsewhere", drive / "LINKED");
  fs::create_directory(drive / "WORK" / "mnt");
  ASSERT_EQ(mount("tmpfs", (drive / "WORK" / "mnt").c_str(), "tmpfs", 0, "size=64k"), 0);
  Write(drive / "WORK" / "mnt" / "inner.txt", "inner");
  struct Case {
    const char* what;
    EntryLocation where;
    EntryKind modelSays;
  };
  // The locations are built after the links and mounts above, so their root identity is current,
  // except in the last case, which has an empty one. Each of the others fails for its own reason.
  const Case cases[] = {
      {"a file that became a directory", At({"WORK", "sub"}), EntryKind::File},
      {"a directory that became a file", At({"WORK", "a.txt"}), EntryKind::Directory},
      {"gone", At({"WORK", "none.txt"}), EntryKind::File},
      {"a parent that is a link", At({"LINKED", "sub"}), EntryKind::Directory},
      {"inside another mount", At({"WORK", "mnt", "inner.txt"}), EntryKind::File},
      {"a mount point", At({"WORK", "mnt"}), EntryKind::Directory},
      {"a name that is a path", At({"WORK/sub"}), EntryKind::Directory},
      {"a root that is not the one that was read",
       {drive.string(), {"WORK", "a.txt"}, DirectoryIdentity{}},
       EntryKind::File},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(MoveEntryToTrash(c.where, c.modelSays, homeTrash, kWhen));
  }
  // The home Trash inside the directory: the rename cannot put a directory
  // into itself, and the .trashinfo made for it is taken away again.
  homeTrash = (drive / "WORK" / "sub" / "Trash").string();
  EXPECT_FALSE(Trash({"WORK", "sub"}, EntryKind::Directory));
  // is_empty throws for a missing path, so this also shows that the info folder had been made.
  EXPECT_TRUE(fs::is_empty(homeTrash + "/info"));
  umount2((drive / "WORK" / "mnt").c_str(), MNT_DETACH);

  EXPECT_TRUE(fs::is_directory(drive / "WORK" / "sub" / "deeper"));
  EXPECT_EQ(Slurp(drive / "WORK" / "a.txt"), "data");
  EXPECT_TRUE(fs::is_directory(drive / "elsewhere" / "sub"));
  // A refused call may already have created the Trash folders; what counts is that they hold
  // nothing.
  if (Exists(volumeTrash)) {
    EXPECT_TRUE(fs::is_empty(volumeTrash / "files"));
    EXPECT_TRUE(fs::is_empty(volumeTrash / "info"));
  }
}

TEST_F(TrashTest, FailsWholeOnAReadOnlyVolume) {
  // A remount changes the flags and keeps the contents. Writes then fail even for root, while the
  // home Trash, on another file system, stays writable.
  ASSERT_EQ(mount(nullptr, drive.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  EXPECT_FALSE(Trash({"WORK", "a.txt"}, EntryKind::File));
  EXPECT_EQ(Slurp(drive / "WORK" / "a.txt"), "data");
  EXPECT_FALSE(Exists(volumeTrash));
}

TEST(PercentEncodePathTest, EscapesEveryByteButTheUnreservedOnesAndTheSlash) {
  EXPECT_EQ(PercentEncodePath("/home/u/A-z_0.9~"), "/home/u/A-z_0.9~");
  // The percent sign is escaped itself, so decoding has one meaning, and the newline becomes %0A,
  // which keeps the Path on one line. Bytes above 7F are escaped one by one with upper-case
  // digits.
  EXPECT_EQ(PercentEncodePath("a b%c\n\xff\xe3\x81\x82"), "a%20b%25c%0A%FF%E3%81%82");
}

}  // namespace
