// The exclude section of the settings file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "settings/exclude_settings.h"
#include "settings/settings_file.h"
#include "settings_fixture.h"

namespace {

using SettingsExcludeTest = SettingsFolderTest;

// Patterns that the INI dialect could mistake: blanks around them, quotes,
// comment characters, "=" and "[" and bytes that are no UTF-8.
TEST_F(SettingsExcludeTest, PatternsSurviveASaveAndALoadAsTheyWereTyped) {
  // The 0xff byte in the last pattern can never occur in UTF-8, so a save or load that converted
  // the text would change it.
  const ExcludeRules rules{{"*.o", "  padded ", "\"quoted\"", ";semi", "# hash", "a=b", "[sec]", "b\xff*"},
                           true};
  ReadSettingsFile(path_);
  SavedExclusions = rules;
  ASSERT_TRUE(WriteSettingsFile(path_, TGeneralSettings{}));
  const std::string text = ReadWholeFile(path_);
  EXPECT_NE(text.find("[SAVETEXT]\nDIR=2\nFORMAT=1\nCSV=1\n\n[EXCLUDE]\nPattern1=*.o\n"), std::string::npos)
      << text;
  // Emptied so that the comparison below can pass only on what the load brings back.
  SavedExclusions = {};
  ReadSettingsFile(path_);
  EXPECT_EQ(SavedExclusions, rules);
}

TEST_F(SettingsExcludeTest, FewerPatternsTakeTheOldKeysOutAndNoneKeepsTheSection) {
  ReadSettingsFile(path_);
  SavedExclusions = {{"one", "two", "three"}, false};
  ASSERT_TRUE(WriteSettingsFile(path_, TGeneralSettings{}));
  // One pattern goes over a file that holds three, so the save has to delete Pattern2 and Pattern3
  // as well as rewrite Pattern1 and Count.
  SavedExclusions = {{"only"}, false};
  ASSERT_TRUE(WriteSettingsFile(path_, TGeneralSettings{}));
  std::string text = ReadWholeFile(path_);
  EXPECT_NE(text.find("[EXCLUDE]\nPattern1=only\nCount=1\nCaches=0\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Pattern2"), std::string::npos) << text;

  SavedExclusions = {};
  ASSERT_TRUE(WriteSettingsFile(path_, TGeneralSettings{}));
  text = ReadWholeFile(path_);
  EXPECT_NE(text.find("[EXCLUDE]\nCount=0\nCaches=0\n"), std::string::npos) << text;
  // Stale rules in memory: a load that finds Count=0 has to replace them, not add to them.
  SavedExclusions = {{"left over"}, true};
  ReadSettingsFile(path_);
  EXPECT_EQ(SavedExclusions, ExcludeRules{});
}

TEST_F(SettingsExcludeTest, AHandEditedSectionReadsWhatIsThere) {
  struct Case {
    const char* section;
    ExcludeRules expected;
  };
  // Count caps the pattern numbers and gaps are skipped: with Count=3, Pattern1 and Pattern3 give
  // a and c, the missing Pattern2 adds nothing and Pattern4 lies past the cap. A negative Count
  // gives no patterns while Caches is still read. 2147483647 is the largest 32-bit int, where a
  // counter stepping past it would overflow; there the empty Pattern1 is dropped and b remains.
  // Keys match in any case, and 7 for Caches counts as true.
  const Case cases[] = {
      {"Count=3\nPattern1=a\nPattern3=c\nPattern4=d\n", {{"a", "c"}, false}},
      {"Count=-2\nPattern1=a\nCaches=1\n", {{}, true}},
      {"Count=x\nPattern1=a\n", {}},
      {"Count=2147483647\nPattern2=b\nPattern1=\n", {{"b"}, false}},
      {"caches=7\ncount=1\npattern1=*\n", {{"*"}, true}},
  };
  for (const Case& c : cases) {
    std::ofstream(path_) << "[EXCLUDE]\n" << c.section;
    ReadSettingsFile(path_);
    EXPECT_EQ(SavedExclusions, c.expected) << c.section;
  }
}

}  // namespace
