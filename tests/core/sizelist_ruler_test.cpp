/*
 * Checks the size labels and the pixel positions of a scale ruler against exact values worked out
 * by hand. No window is needed, because every function under test takes plain numbers, plus a
 * locale for the labels.
 */
#include <gtest/gtest.h>

#include "mainwindow/scale_ruler_geometry.h"

namespace {

// The single decimal is neither rounded nor cut: 1126400 bytes, about 1.07 MB, gives 1MB, while
// 1153024, about 1.0996 MB, gives 1.1MB. GB is the largest unit, hence 1024GB.
TEST(ShortSizeText, FullScaleLabels) {
  const LocaleFormat locale;
  const struct {
    int64_t bytes;
    const char* label;
  } cases[] = {
      {1024, "1KB"},       {2048, "2KB"},         {524288, "512KB"},         {1024000, "1000KB"},
      {1048576, "1MB"},    {1126400, "1MB"},      {1153024, "1.1MB"},        {1572864, "1.5MB"},
      {1073741824, "1GB"}, {17179869184, "16GB"}, {1099511627776, "1024GB"}, {0, "0B"},
      {512, "512B"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortSizeText(c.bytes, locale), c.label) << c.bytes;
}

TEST(ShortSizeText, UsesLocaleDecimalSeparator) {
  LocaleFormat locale;
  locale.decimalSeparator = ',';
  EXPECT_EQ(ShortSizeText(1572864, locale), "1,5MB");
}

TEST(RulerTicks, ElevenTicksAcrossBarColumn) {
  const auto ticks = RulerTicks(300, 401, 26);  // 100 pixels between the first and last tick
  for (int i = 0; i < kRulerTickCount; ++i) {
    EXPECT_EQ(ticks[i].x, 302 + 10 * i) << i;
    EXPECT_EQ(ticks[i].bottom, 26);
    EXPECT_EQ(ticks[i].top, i % 5 == 0 ? 17 : 22) << i;
  }
  // Truncating divisions: 33 * 3 / 10 = 9.
  EXPECT_EQ(RulerTicks(0, 34, 26)[3].x, 11);
}

TEST(RulerLabels, Positions) {
  EXPECT_EQ(SizeHeadingLeft(100, 240, 30), 165);
  EXPECT_EQ(DateHeadingLeft(240, 340, 31), 275);
  EXPECT_EQ(HeadingTop(26, 13), 10);
  // With a text height of 13 the label ends at 4 + 13 = 17, where the long ticks begin.
  EXPECT_EQ(LabelTop(26, 13), 4);
  EXPECT_EQ(LeftLabelLeft(340, 7), 340);
  EXPECT_EQ(RightLabelLeft(600, 30, 700), 585);
  EXPECT_EQ(RightLabelLeft(690, 30, 700), 670);  // pushed left to end at the ruler's edge
  EXPECT_EQ(RightLabelLeft(685, 30, 700), 670);  // ends exactly at the edge: stays
}

}  // namespace
