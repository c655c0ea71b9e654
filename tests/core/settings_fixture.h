// A settings file's folder for one test: a fresh folder under /tmp, the
// options put back as they were, and any tmpfs mounted in it undone.
#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings/exclude_settings.h"
#include "settings/options.h"

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SettingsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/moltaru-settings-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    path_ = (dir_ / "Moltaru.ini").string();
    savedOptions_ = Options;
    savedSaveText_ = SaveTextOptions;
    savedExclusions_ = SavedExclusions;
  }
  void TearDown() override {
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) umount(it->c_str());
    std::filesystem::remove_all(dir_);
    Options = savedOptions_;
    SaveTextOptions = savedSaveText_;
    SavedExclusions = savedExclusions_;
  }
  // A tmpfs of `size` at `at`; false (the test then skips) when not root.
  bool MountTmpfs(const std::filesystem::path& at, const char* size) {
    std::filesystem::create_directories(at);
    if (mount("tmpfs", at.c_str(), "tmpfs", 0, size) != 0) return false;
    mounts_.push_back(at);
    return true;
  }

  std::filesystem::path dir_;
  std::string path_;

 private:
  std::vector<std::filesystem::path> mounts_;
  TOptions savedOptions_;
  TSaveTextOptions savedSaveText_;
  ExcludeRules savedExclusions_;
};
