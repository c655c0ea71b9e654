// Moving model entries to the Trash of a tmpfs drive: the entries in its
// .Trash-UID folder, and the model's totals afterwards against a fresh read of
// what is left on the drive.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fileops/move_to_trash.h"
#include "model/hard_links.h"
#include "model/node.h"
#include "scan/read_root.h"
#include "scan/reader.h"
#include "scan_fixture.h"
#include "settings/options.h"

namespace {

namespace fs = std::filesystem;

struct Totals {
  int64_t size, occupancy;
  int32_t count;
  bool operator==(const Totals&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Totals& t) {
  return out << t.size << " bytes, " << t.occupancy << " occupied, " << t.count << " entries";
}

Totals Of(const s_flinfo* dir) { return {dir->totsize(), dir->totclsize(), dir->count()}; }

// Written with real data, so that the occupancy is real too.
void Fill(const std::string& path, size_t bytes) {
  std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
}

//  drive/
//    keep.bin              12288 bytes, a second link in WORK/sub
//    WORK/
//      a.txt                5000
//      b\xffd.bin            700  (not UTF-8)
//      b\xEF\xBF\xBDd.bin    900  (what it reads as once decoded)
//      sub/
//        one.bin            3000
//        link.bin          (keep.bin)
class MoveToTrashTest : public ::testing::Test {
 protected:
  static constexpr char kRaw[] =
      "b\xff"
      "d.bin";
  static constexpr char kDecoded[] =
      "b\xEF\xBF\xBD"
      "d.bin";

  void SetUp() override {
    SetDefaultOptions();
    ClearModel();
    const char* data = getenv("XDG_DATA_HOME");
    if (data != nullptr) savedDataHome_ = data;
    hadDataHome_ = data != nullptr;
    // The home Trash on another file system: entries go to the drive's own.
    setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    drive = tmp / "drive";
    tmpfs_ = std::make_unique<ScanTmpfs>(drive);
    if (!tmpfs_->ok()) GTEST_SKIP() << "cannot mount a tmpfs here; needs root";
    MakeDir(drive + "/WORK");
    MakeDir(drive + "/WORK/sub");
    Fill(drive + "/keep.bin", 12288);
    Fill(drive + "/WORK/a.txt", 5000);
    Fill(drive + "/WORK/" + kRaw, 700);
    Fill(drive + "/WORK/" + kDecoded, 900);
    Fill(drive + "/WORK/sub/one.bin", 3000);
    ASSERT_EQ(link((drive + "/keep.bin").c_str(), (drive + "/WORK/sub/link.bin").c_str()), 0);
    RememberReadRoot(drive);
    ASSERT_EQ(ReadDrive(drive, {}, 1), ReadOk);
    trash = drive + "/.Trash-" + std::to_string(geteuid());
  }
  void TearDown() override {
    ClearModel();
    tmpfs_.reset();
    if (hadDataHome_) {
      setenv("XDG_DATA_HOME", savedDataHome_.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }

  s_flinfo* Work() const { return FindChild(&Root, "WORK"); }

  // The model's totals after the moves must be what a new read of the drive
  // finds once the Trash is emptied.
  void ExpectModelAsAFreshReadWithoutTheTrash() {
    const Totals root = Of(&Root), work = Of(Work());
    fs::remove_all(trash);
    ClearModel();
    ASSERT_EQ(ReadDrive(drive, {}, 1), ReadOk);
    EXPECT_EQ(root, Of(&Root));
    EXPECT_EQ(work, Of(Work()));
  }

  ScanTempDir tmp;
  std::string drive, trash;

 private:
  std::unique_ptr<ScanTmpfs> tmpfs_;
  std::string savedDataHome_;
  bool hadDataHome_ = false;
};

TEST_F(MoveToTrashTest, AFileLeavesTheModelAndLandsInTheDrivesTrash) {
  const Totals before = Of(&Root);
  s_flinfo* a = FindChild(Work(), "a.txt");
  const int64_t occupancy = a->clsize;
  ASSERT_EQ(MoveNodeToTrash(a, RemoveSubtree).outcome, TrashOutcome::Moved);

  EXPECT_EQ(FindChild(Work(), "a.txt"), nullptr);
  EXPECT_EQ(Of(&Root), (Totals{before.size - 5000, before.occupancy - occupancy, before.count}));
  EXPECT_EQ(fs::file_size(trash + "/files/a.txt"), 5000u);
  EXPECT_TRUE(fs::exists(trash + "/info/a.txt.trashinfo"));
  ExpectModelAsAFreshReadWithoutTheTrash();
}

TEST_F(MoveToTrashTest, ADirectoryGoesWholeAndAHardLinkOutsideItStaysCounted) {
  ASSERT_EQ(MoveNodeToTrash(FindChild(Work(), "sub"), RemoveSubtree).outcome, TrashOutcome::Moved);

  EXPECT_EQ(FindChild(Work(), "sub"), nullptr);
  EXPECT_EQ(Of(Work()).size, 5000 + 700 + 900);
  EXPECT_EQ(Of(&Root).size, 12288 + 5000 + 700 + 900) << "keep.bin is still there";
  EXPECT_EQ(fs::file_size(trash + "/files/sub/one.bin"), 3000u);
  EXPECT_EQ(fs::hard_link_count(drive + "/keep.bin"), 2u) << "the link moved, it was not copied";
  ExpectModelAsAFreshReadWithoutTheTrash();
}

TEST_F(MoveToTrashTest, ANameThatIsNotUtf8MovesItselfAndNotItsLookAlike) {
  ASSERT_EQ(MoveNodeToTrash(FindChild(Work(), kRaw), RemoveSubtree).outcome, TrashOutcome::Moved);

  EXPECT_EQ(FindChild(Work(), kRaw), nullptr);
  ASSERT_NE(FindChild(Work(), kDecoded), nullptr);
  EXPECT_EQ(fs::file_size(drive + "/WORK/" + kDecoded), 900u);
  EXPECT_EQ(fs::file_size(trash + "/files/" + kRaw), 700u);
  std::ifstream info(trash + "/info/" + kRaw + ".trashinfo");
  std::string header, path;
  std::getline(info, header);
  std::getline(info, path);
  EXPECT_EQ(path, "Path=WORK/b%FFd.bin");
  ExpectModelAsAFreshReadWithoutTheTrash();
}

TEST_F(MoveToTrashTest, AnEntryThatChangedOnTheDiskStaysInTheModel) {
  s_flinfo* a = FindChild(Work(), "a.txt");
  fs::remove(drive + "/WORK/a.txt");
  MakeDir(drive + "/WORK/a.txt");
  const Totals before = Of(&Root);
  EXPECT_EQ(MoveNodeToTrash(a, RemoveSubtree).outcome, TrashOutcome::NotMoved);
  EXPECT_EQ(FindChild(Work(), "a.txt"), a);
  EXPECT_EQ(Of(&Root), before);
  EXPECT_TRUE(fs::is_directory(drive + "/WORK/a.txt"));
}

// The home Trash named through a link into the drive ($XDG_DATA_HOME or $HOME
// a link) lies in the read all the same: the move tells where the model
// holds it, so that the bytes are shown there and stay in the totals.
TEST_F(MoveToTrashTest, AHomeTrashNamedThroughALinkIsFoundInTheRead) {
  const char* savedHome = getenv("HOME");
  struct HomeBack {
    std::string saved;
    bool had;
    ~HomeBack() { had ? setenv("HOME", saved.c_str(), 1) : unsetenv("HOME"); }
  } homeBack{savedHome != nullptr ? savedHome : "", savedHome != nullptr};
  fs::create_directories(drive + "/home/u/.local/share");
  const fs::path link = tmp / "homelink";
  fs::create_directory_symlink(drive + "/home/u", link);
  struct Case {
    const char* name;
    const char* entry;  // below WORK
    bool throughDataHome;
  } cases[] = {
      {"$XDG_DATA_HOME a path through a link", "a.txt", true},
      {"$HOME a link, $XDG_DATA_HOME unset", "sub", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.throughDataHome) {
      setenv("XDG_DATA_HOME", (link / ".local/share").c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
      setenv("HOME", link.c_str(), 1);
    }
    const TrashMove move = MoveNodeToTrash(FindChild(Work(), c.entry), RemoveSubtree);
    ASSERT_EQ(move.outcome, TrashOutcome::Moved);
    EXPECT_TRUE(fs::exists(drive + "/home/u/.local/share/Trash/files/" + c.entry));
    EXPECT_EQ(move.trashInRead, (std::vector<std::string>{"home", "u", ".local", "share", "Trash"}));
  }
}

}  // namespace

TEST(LiesInTrash, OnlyWhatIsBelowATrashsFilesFolder) {
  struct Case {
    const char* root;
    std::vector<std::string> names;
    bool inTrash;
  } cases[] = {
      {"/home/u/.local/share", {"Trash", "files", "a.txt"}, true},
      {"/home/u/.local/share/Trash/files", {"dir", "deep"}, true},
      {"/mnt/usb", {".Trash-1000", "files", "x"}, true},
      {"/mnt/usb", {".Trash", "1000", "files", "x"}, true},
      {"/mnt/usb", {".Trash-1000", "files"}, false},
      {"/mnt/usb", {".Trash-1000", "info", "x.trashinfo"}, false},
      {"/mnt/usb", {".Trash-abc", "files", "x"}, false},
      {"/mnt/usb", {"1000", "files", "x"}, false},
      {"/", {"srv", "files", "x"}, false},
  };
  for (const Case& c : cases) {
    EntryLocation where;
    where.root = c.root;
    where.names = c.names;
    EXPECT_EQ(LiesInTrash(where), c.inTrash) << c.root << " " << testing::PrintToString(c.names);
  }
}
