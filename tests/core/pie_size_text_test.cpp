/*
 * Checks the short size labels of the pie chart: the choice of unit, when a decimal appears and
 * which separator it takes.
 */
#include "chart/pie_size_text.h"

#include <gtest/gtest.h>

#include "model/text_format.h"

namespace {

TEST(PieSizeText, StepsUpTheUnitsWhileAtLeast1024) {
  struct Case {
    int64_t bytes;
    const char* text;
  };
  constexpr int64_t KB = 1024, MB = KB * 1024, GB = MB * 1024;
  const Case cases[] = {
      {0, "0B"},
      {3, "3B"},
      {500, "500B"},
      {1023, "1023B"},
      {1024, "1KB"},
      {1100, "1KB"},  // 1.074: fraction not above 0.091
      {1536, "1.5KB"},
      {10 * KB, "10KB"},
      {9 * MB + MB / 2, "9.5MB"},
      {1023 * MB, "1023MB"},
      {3 * GB, "3GB"},
      {2048 * GB, "2048GB"},  // GB is the last unit
  };
  // The default separator has to be a point for 1.5KB and 9.5MB to match.
  const LocaleFormat locale;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(PieSizeText(c.bytes, locale), c.text);
  }
}

TEST(PieSizeText, TheDecimalIsTheLocalesSeparator) {
  LocaleFormat german;
  german.decimalSeparator = ',';
  EXPECT_EQ(PieSizeText(1536, german), "1,5KB");
  // A whole number has no decimal, so the comma must not appear.
  EXPECT_EQ(PieSizeText(10 * 1024, german), "10KB");
}

}  // namespace
