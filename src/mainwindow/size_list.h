// The numbers behind the size list: the full-scale size, the share values,
// the bar geometry and the red rules. Options are read on every call.
#pragma once

#include <cstdint>
#include <string>

#include "model/text_format.h"

struct s_flinfo;

// Column texts: the size grouped in fifteen characters; the date after one
// blank, or the blank alone for the root row and for entries without a time.
std::string SizeCellText(const s_flinfo* n, const LocaleFormat& locale);
std::string DateCellText(const s_flinfo* n, int row, const LocaleFormat& locale);
// The texts whose widths, plus kTextColumnMargin, give the text columns. The
// size column holds twelve digits at least, and as many as `largest` has.
std::string SizeColumnSample(const LocaleFormat& locale, int64_t largest = 0);
std::string DateColumnSample(const LocaleFormat& locale);
inline constexpr int kTextColumnMargin = 10;

// GraphMode::SizeBars; every other value draws shares (the pie draws no bars).
bool SizeBarMode();

// The smallest 1024 times a power of two that is not less than `largest`.
int64_t AutoScaleMax(int64_t largest);
// The size a full-width bar stands for: the fixed scale, or AutoScaleMax of
// the largest child of `dir`, hidden children included.
int64_t ScaleMaxFor(const s_flinfo* dir);

// size / total in tenths of a percent, rounded half to even on the exact
// quotient (no floating-point drift at the halves); 0 when total is 0.
int64_t ShareTenths(int64_t size, int64_t total);

// The bar value of a child row of the current directory: its size in
// size-bar mode, its share of `contentsTotal` otherwise.
int64_t ChildBarValue(const s_flinfo* child, int64_t contentsTotal);

// Horizontal pixel extent of a bar in a cell `cellWidth` wide; 0 means no bar.
// A scale of 0 or less draws none (its ratio has no finite value).
int BarWidth(int64_t value, int64_t scaleMax, int cellWidth);

// Whether a bar of `value` is drawn red under the three strict rules.
bool BarIsRed(int64_t value, int64_t scaleMax);

struct BarBand {
  int top, bottom;  // bottom excluded
};
// The vertical band of a bar in a row `rowHeight` high starting at `cellTop`.
BarBand BarBandOf(int cellTop, int rowHeight);

// The three guide lines of the bar column: 0 %, 50 % and 100 %.
struct GuideLines {
  int zero, half, full;
};
GuideLines GuideLinesOf(int cellLeft, int cellRight);
