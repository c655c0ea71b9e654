/*
 * Computes the ruler's texts and pixel positions from the column edges and measured text sizes it
 * is given, keeping no state between calls.
 */
#include "mainwindow/scale_ruler_geometry.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr int kPenWidth = 1;
}

std::string ShortSizeText(int64_t bytes, const LocaleFormat& locale) {
  // The half byte below rounds the whole-number form; it would make a zero
  // scale read "0.5B".
  if (bytes == 0) return "0B";
  double r = static_cast<double>(bytes) + 0.5;
  const char* unit = "B";
  for (const char* next : {"KB", "MB", "GB"}) {
    if (r < 1024) break;
    r *= 1.0 / 1024;
    unit = next;
  }
  char text[64];
  // Ten and above, and fractions up to 0.091, print without a decimal: 1100 bytes give about 1.07
  // and read "1KB", while 1536 give about 1.5 and read "1.5KB".
  if (r >= 10 || r - std::trunc(r) <= 0.091) {
    std::snprintf(text, sizeof text, "%1.0f", r);
  } else {
    std::snprintf(text, sizeof text, "%1.1f", r);
  }
  std::string number = text;
  for (char& c : number) {
    if (c == '.') c = locale.decimalSeparator;
  }
  return number + unit;
}

std::array<RulerTick, kRulerTickCount> RulerTicks(int left2, int right2, int height) {
  std::array<RulerTick, kRulerTickCount> ticks{};
  for (int i = 0; i < kRulerTickCount; ++i) {
    // Multiplying before dividing keeps the truncation from adding up along the ruler. From left2
    // 300 to right2 501, ticks 0, 5 and 10 fall at x 302, 402 and 502.
    const int x = kPenWidth / 2 + ((right2 - left2 - 1) * i) / 10 + left2 + 2;
    const bool isLong = i % 5 == 0;
    ticks[i] = {x, height - (isLong ? 9 : 4), height};
  }
  return ticks;
}

int HeadingTop(int height, int textHeight) { return height - textHeight - 3; }
int LabelTop(int height, int textHeight) { return height - 9 - textHeight; }

int SizeHeadingLeft(int left0, int right0, int textWidth) {
  return (left0 + right0) / 2 - textWidth / 2 + 10;
}
int DateHeadingLeft(int left1, int right1, int textWidth) { return (left1 + right1) / 2 - textWidth / 2; }

int LeftLabelLeft(int left2, int textWidth) { return left2 + kPenWidth / 2 - textWidth / 2 + 3; }

int RightLabelLeft(int right2, int textWidth, int rulerWidth) {
  // With a ruler 500 wide, right2 490 and a text 40 wide, x is 470; the text would end at 510, so
  // it moves to 460.
  const int x = right2 - textWidth / 2;
  return x + textWidth > rulerWidth ? rulerWidth - textWidth : x;
}
