// Where the scale ruler puts its headings, ticks and labels, and the short
// size text of the full-scale value. Plain pixel arithmetic; the form
// measures the texts and paints.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/text_format.h"

// "1KB", "512KB", "1.5MB", "1024GB": at most one decimal, no unit above GB.
std::string ShortSizeText(int64_t bytes, const LocaleFormat& locale);

struct RulerTick {
  int x, top, bottom;  // bottom excluded
};
inline constexpr int kRulerTickCount = 11;
// Eleven ticks over the bar column from left2 to right2; 0, 5 and 10 long.
std::array<RulerTick, kRulerTickCount> RulerTicks(int left2, int right2, int height);

// Top of a text sitting on a heading or label line.
int HeadingTop(int height, int textHeight);
int LabelTop(int height, int textHeight);

// "SIZE" sits 10 pixels right of its column's centre; "DATE" on its centre.
int SizeHeadingLeft(int left0, int right0, int textWidth);
int DateHeadingLeft(int left1, int right1, int textWidth);
// The left label centred on the first tick; the right one centred on the
// column's end, pushed left so that it never leaves the ruler.
int LeftLabelLeft(int left2, int textWidth);
int RightLabelLeft(int right2, int textWidth, int rulerWidth);
