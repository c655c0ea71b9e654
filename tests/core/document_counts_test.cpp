// The document's counts of files and directories below a directory, kept
// from the read's tally and through every change of the tree, against a walk
// of the tree as it stands after each change.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "document/document.h"
#include "fileops/entry_location.h"
#include "model/node.h"
#include "platform/remove_entry.h"
#include "scan/drive_info.h"
#include "scan/exclude_rules.h"
#include "scan_fixture.h"
#include "settings/options.h"

namespace {

// Follows the names down from the Root and gives null as soon as one is missing. An empty path has
// no names, so it gives the Root itself.
s_flinfo* At(const std::string& relative) {
  s_flinfo* n = &Root;
  std::istringstream names(relative);
  for (std::string name; n != nullptr && std::getline(names, name, '/');) {
    s_flinfo* c = n->child();
    while (c != nullptr && c->name() != name) c = c->next;
    n = c;
  }
  return n;
}

class DocumentCountsTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // The process gets a mount namespace of its own, and its mounts are made private so that those
    // made by the tests don't spread to the rest of the system. If the namespace is refused, the
    // mount table is left alone.
    if (unshare(CLONE_NEWNS) == 0) mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
  }
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    SetDefaultOptions();
    drive_ = dir_ / "drive";
    tmpfs_ = std::make_unique<ScanTmpfs>(drive_);
    if (!tmpfs_->ok()) GTEST_SKIP() << "cannot mount a tmpfs here";
    // Parents stand before their children, so each directory has a place to be made in. With the
    // files this makes seven directories and seven files.
    for (const char* d : {"p", "p/c", "p/c/cd", "p/c/cd/e", "b", "x", "skip"}) MakeDir(Path(d));
    for (const char* f : {"p/one", "p/c/two", "p/c/cd/three", "p/c/cd/e/four", "x/five", "skip/six", "seven"})
      MakeFile(Path(f), 100);
  }
  void TearDown() override {
    // Later mounts may lie on top of earlier ones, so they are undone in reverse. MNT_DETACH takes
    // a mount out of the tree even if something still has it open. This also runs after a skipped
    // SetUp, when the list is empty.
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
    // The exclusions, the model and DriveInfo are global and outlive the fixture, so they are put
    // back for the next test.
    RunExclusions = {};
    ClearModel();
    ResetModel();
    DriveInfo = TDriveInfo{};
  }

  std::string Path(const std::string& relative) const { return drive_ + "/" + relative; }

  // Every directory's counts as the document gives them against a walk;
  // the mismatches as text. Asking keeps them, so that the next change has
  // every directory's counts to keep right.
  std::string Mismatches() {
    std::ostringstream out;
    // Every directory is visited, not only those a step touched, so a change carried too far up or
    // into a sibling shows as well.
    for (const s_flinfo* d = &Root; d != nullptr; d = NextInSubtree(d, &Root)) {
      if (!IsDir(d)) continue;
      const EntryCounts kept = document_.Counts(d);
      const EntryCounts walked{CountFiles(d), CountDirs(d)};
      if (!(kept == walked))
        out << (d == &Root ? std::string("/") : NodeFullPath(d, false)) << ": " << kept.files << " files "
            << kept.dirs << " dirs, walked " << walked.files << " " << walked.dirs << "\n";
    }
    return out.str();
  }

  // Members are destroyed in reverse order, so the tmpfs object goes before the temporary
  // directory that holds its mount point.
  ScanTempDir dir_;
  std::string drive_;
  std::unique_ptr<ScanTmpfs> tmpfs_;
  std::vector<std::string> mounts_;
  Document document_;
};

TEST_F(DocumentCountsTest, CountsFollowEveryChangeOfTheTree) {
  // Left out at the read, so that reading it on request counts it again.
  RunExclusions = {{"skip"}, false};
  ASSERT_EQ(document_.Read(drive_, ReadOrigin::Folder, true, {}), ReadOk);
  ASSERT_TRUE(IsExcluded(At("skip")));
  // Asked before Mismatches has walked anything. "skip" is in the tree but is not counted, and
  // neither is the file in it, which leaves six of the seven files and six of the seven
  // directories.
  EXPECT_EQ(document_.Counts(&Root), (EntryCounts{6, 6})) << "the read's own tally";
  // Cleared so that the later step can read "skip" on request without leaving it out again.
  RunExclusions = {};
  // This first pass has the document keep the counts of every directory; from here on each step
  // has to adjust them.
  ASSERT_EQ(Mismatches(), "");

  // The entry goes from the disk first, and its location and kind are taken while the node is
  // still in the tree. A failed assertion leaves only this lambda, not the test, so the later
  // steps still run.
  const auto takeOut = [this](const char* relative) {
    s_flinfo* n = At(relative);
    ASSERT_NE(n, nullptr) << relative;
    ASSERT_TRUE(RemoveEntry(LocationOf(n), KindOf(n))) << relative;
    ASSERT_TRUE(document_.TakeOut(n)) << relative;
  };
  const auto readAgain = [this](const char* relative, ReadAgainResult expected) {
    s_flinfo* n = relative[0] == '\0' ? &Root : At(relative);
    ASSERT_NE(n, nullptr) << relative;
    ASSERT_EQ(document_.ReadAgain(n, {}), expected) << relative;
  };
  // The steps build on one another and on the same tree, so their order matters: "later" is made
  // in the cd that the second step left, and the fifth step after it removes both.
  const struct {
    const char* change;
    std::function<void()> run;
  } steps[] = {
      {"a file deleted", [&] { takeOut("p/c/two"); }},
      {"an empty directory deleted",
       [&] {
         // The file is removed behind the document's back, so e has to be read again before the
         // tree knows it as empty.
         std::filesystem::remove(Path("p/c/cd/e/four"));
         readAgain("p/c/cd/e", ReadAgainResult::Replaced);
         takeOut("p/c/cd/e");
       }},
      {"a directory read again with more in it",
       [&] {
         // By now p/c holds one directory, cd, and one file, three. The new read adds new, eight
         // and nine, which makes two directories and three files below it and raises p and the
         // Root by the same difference.
         MakeDir(Path("p/c/new"));
         MakeFile(Path("p/c/new/eight"));
         MakeFile(Path("p/c/nine"));
         readAgain("p/c", ReadAgainResult::Replaced);
       }},
      {"a directory that was left out, read on request",
       [&] { readAgain("skip", ReadAgainResult::Replaced); }},
      {"a new directory read into its parent",
       [&] {
         MakeDir(Path("p/c/cd/later"));
         MakeFile(Path("p/c/cd/later/ten"));
         // "later" has no node yet, so it is named by its path from the Root instead of by a node.
         ASSERT_EQ(document_.ReadAgainBelow({"p", "c", "cd", "later"}, {}), ReadAgainResult::Replaced);
       }},
      {"a directory that became a file",
       [&] {
         // Two directories, cd and later, and two files, three and ten, drop out of the counts,
         // and one file named cd comes in.
         std::filesystem::remove_all(Path("p/c/cd"));
         MakeFile(Path("p/c/cd"), 10);
         readAgain("p/c/cd", ReadAgainResult::Replaced);
       }},
      {"a directory that a mount now covers",
       [&] {
         // The empty tmpfs hides x/five, so that file has to leave the counts while x stays
         // listed.
         ASSERT_EQ(mount("x", Path("x").c_str(), "tmpfs", 0, nullptr), 0);
         mounts_.push_back(Path("x"));
         readAgain("x", ReadAgainResult::Replaced);
       }},
      {"a directory gone from the disk",
       [&] {
         std::filesystem::remove_all(Path("b"));
         readAgain("b", ReadAgainResult::Gone);
       }},
      {"the Root read again",
       [&] {
         MakeFile(Path("eleven"));
         readAgain("", ReadAgainResult::Replaced);
       }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.change);
    step.run();
    // Compared after each step rather than once at the end, so an error is reported with the
    // change that caused it and can't be cancelled out by a later one.
    EXPECT_EQ(Mismatches(), "");
  }
  // A new read counts its own tree, nothing kept from the last.
  ASSERT_EQ(document_.Read(drive_, ReadOrigin::Folder, true, {}), ReadOk);
  EXPECT_EQ(Mismatches(), "");
}

}  // namespace
