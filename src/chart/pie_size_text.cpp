#include "chart/pie_size_text.h"

#include <charconv>
#include <cmath>

#include "model/text_format.h"

std::string PieSizeText(int64_t bytes, const LocaleFormat& locale) {
  static constexpr const char* kUnits[] = {"B", "KB", "MB", "GB"};
  // The fraction is kept after each division, so that 1536 bytes read 1.5KB
  // and 3 bytes 3B, rather than rounded figures.
  double v = static_cast<double>(bytes);
  int unit = 0;
  while (unit < 3 && v >= 1024) {
    v /= 1024;
    ++unit;
  }
  double whole;
  const int decimals = v < 10 && std::modf(v, &whole) > 0.091 ? 1 : 0;
  // to_chars, unlike printf, ignores the C locale that the toolkit sets.
  char text[400];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals).ptr;
  std::string result(text, end);
  if (decimals) result[result.size() - 2] = locale.decimalSeparator;
  return result + kUnits[unit];
}
