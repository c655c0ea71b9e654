/*
 * Computes the size list's texts, scales and bar pixels from node sizes and the global Options.
 * ChildBarValue yields bytes or tenths of a percent depending on SizeBarMode, and BarWidth and
 * BarIsRed read the value in that same unit, so the mode must not change between these calls.
 */
#include "mainwindow/size_list.h"

#include <algorithm>
#include <limits>

#include "model/node.h"
#include "scan/file_time.h"
#include "settings/options.h"

namespace {

// num / den rounded to the nearest integer, halves to even; den > 0.
__int128 DivideRoundHalfEven(__int128 num, __int128 den) {
  // Division truncates toward zero, so a negative remainder is shifted to get the floor. For -5 /
  // 2, q -2 and r -1 become -3 and 1; the tie with an odd q then rounds to -2.
  __int128 q = num / den;
  __int128 r = num % den;
  if (r < 0) {
    r += den;
    --q;
  }
  const __int128 twice = 2 * r;
  if (twice > den || (twice == den && (q & 1) != 0)) ++q;
  return q;
}

}  // namespace

std::string SizeCellText(const s_flinfo* n, const LocaleFormat& locale) {
  return GroupedNumber(NodeSize(n), 15, locale);
}

std::string DateCellText(const s_flinfo* n, int row, const LocaleFormat& locale) {
  const std::optional<double> day = row == 0 ? std::nullopt : LocalDayCount(NodeTime(n));
  return day ? " " + ShortDateText(*day, locale) : std::string(" ");
}

std::string SizeColumnSample(const LocaleFormat& locale, int64_t largest) {
  // Eights, the widest digit of most fonts, as many as the largest figure has.
  int digits = 1;
  for (int64_t rest = largest; rest >= 10; rest /= 10) ++digits;
  int64_t sample = 888'888'888'888;
  // An int64_t has at most 19 digits, and nineteen eights still fit.
  for (int d = 12; d < digits; ++d) sample = sample * 10 + 8;
  return GroupedNumber(sample, 15, locale);
}

std::string DateColumnSample(const LocaleFormat& locale) {
  double day = 0;
  EncodeDayCount({.year = 1999, .month = 12, .day = 31}, day);
  return ShortDateText(day, locale);
}

bool SizeBarMode() { return Options.Graph == GraphMode::SizeBars; }

int64_t AutoScaleMax(int64_t largest) {
  // 1500 gives 2048, while exactly 1024 stays 1024.
  int64_t scale = 1024;
  // Stops short of overflow; no real drive reaches sizes of that order.
  while (scale < largest && scale <= std::numeric_limits<int64_t>::max() / 2) scale *= 2;
  return scale;
}

int64_t ScaleMaxFor(const s_flinfo* dir) {
  if (Options.FixedScale) return int64_t{Options.FixedScaleSize} * 1024;
  int64_t largest = 0;
  for (const s_flinfo* c = FirstChild(dir); c != nullptr; c = NextSibling(c)) {
    largest = std::max(largest, NodeSize(c));
  }
  return AutoScaleMax(largest);
}

int64_t ShareTenths(int64_t size, int64_t total) {
  if (total == 0) return 0;
  // 128 bits keep the product from overflowing. 1 of 2000 is 0.5 and gives 0; 3 of 2000 is 1.5 and
  // gives 2.
  __int128 num = __int128{size} * 1000;
  __int128 den = total;
  // DivideRoundHalfEven needs a positive divisor, so the sign moves to the numerator.
  if (den < 0) {
    num = -num;
    den = -den;
  }
  return static_cast<int64_t>(DivideRoundHalfEven(num, den));
}

int64_t ChildBarValue(const s_flinfo* child, int64_t contentsTotal) {
  const int64_t size = NodeSize(child);
  return SizeBarMode() ? size : ShareTenths(size, contentsTotal);
}

int BarWidth(int64_t value, int64_t scaleMax, int cellWidth) {
  if (value <= 0 || cellWidth <= 0) return 0;
  __int128 width;
  if (SizeBarMode()) {
    if (scaleMax <= 0) return 0;
    width = DivideRoundHalfEven(__int128{cellWidth} * value, scaleMax);
  } else {
    width = DivideRoundHalfEven(__int128{cellWidth} * value, 1000);
  }
  // A value above a fixed scale fills the cell; clamping before the cast keeps the result within
  // int.
  return static_cast<int>(std::min<__int128>(width, cellWidth));
}

bool BarIsRed(int64_t value, int64_t scaleMax) {
  if (SizeBarMode()) {
    if (Options.FixedScale && Options.FixedScaleRed && scaleMax > 0 && value > scaleMax) return true;
    return Options.GraphSizeRed && value > int64_t{Options.GraphSizeRedSize} * 1024;
  }
  // value tenths of a percent against whole percent: v * 0.1 > p exactly.
  return Options.GraphPerRed && value > int64_t{Options.GraphPerRedPer} * 10;
}

// A row 20 high at 0 gives 5 to 17, a bar of 12 pixels.
BarBand BarBandOf(int cellTop, int rowHeight) {
  return {cellTop + rowHeight / 5 + 1, cellTop + rowHeight - rowHeight / 5 + 1};
}

GuideLines GuideLinesOf(int cellLeft, int cellRight) {
  // cellRight is excluded: 100 and 201 give lines at 100, 150 and 200.
  return {cellLeft, (cellLeft + cellRight - 1) / 2, cellRight - 1};
}
