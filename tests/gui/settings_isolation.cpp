// Every GUI test gets a settings file of its own, so that what one test's
// main window saves at its end is not what the next one loads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/settings_location.h"

namespace {

class PrivateSettingsFiles : public ::testing::EmptyTestEventListener {
  void OnTestProgramStart(const ::testing::UnitTest&) override {
    char name[] = "/tmp/moltaru-gui-settings-XXXXXX";
    if (mkdtemp(name) != nullptr) folder_ = name;
  }
  void OnTestStart(const ::testing::TestInfo& test) override {
    if (folder_.empty()) return;
    file_ = folder_ + "/" + test.test_suite_name() + "." + test.name() + ".ini";
    OverrideSettingsFilePath(file_);
  }
  // The windows of a test are gone by now; a crash leaves an empty folder.
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (!file_.empty()) std::filesystem::remove(file_);
  }
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    OverrideSettingsFilePath({});
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  std::string folder_;
  std::string file_;
};

const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new PrivateSettingsFiles);
  return true;
}();

}  // namespace
