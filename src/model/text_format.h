// Number and date texts shared by the views, the dialogs and the report.
// The locale's separators and patterns arrive as a plain struct so that
// results do not depend on the machine's locale in tests.
#pragma once

#include <cstdint>
#include <string>

struct LocaleFormat {
  char thousandsSeparator = ',';
  char decimalSeparator = '.';
  // Day, month and year fields only: d, dd, M, MM, yy, yyyy, with ASCII separators.
  std::string shortDatePattern = "yyyy/MM/dd";
};

// The machine's locale, as the user interface sets it at start; the C locale
// values until then.
LocaleFormat& SystemLocale();

// "%W.0n": a whole number grouped by thousands, right-aligned in `width`
// characters; a longer number is not cut. Every digit of the 64-bit value is
// exact.
std::string GroupedNumber(int64_t value, int width, const LocaleFormat& locale);
// The same text appended to `out`, for writers of millions of lines.
void AppendGroupedNumber(std::string& out, int64_t value, int width, const LocaleFormat& locale);
// "%Wd": right-aligned in `width` characters, growing for longer numbers.
std::string PaddedInt(int64_t value, int width);

struct CivilDateTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Days from 30 December 1899, time of day as the fraction (before that day
// the count is negative and the fraction still counts forward: -1.25 is
// 29 December 1899, 6:00). False, leaving dayCount alone, when the date or
// time is not valid or the year is outside 1 to 9999.
bool EncodeDayCount(const CivilDateTime& civil, double& dayCount);
// Rounded to the millisecond; all fields 0 for a count outside years 1 to 9999.
CivilDateTime DecodeDayCount(double dayCount);
// The day count of day `days` from 30 December 1899 at `ms` milliseconds past
// its midnight (0 to 86,399,999), by the same sign-aware rule.
double DayCountOf(int64_t days, int64_t ms);

// The short date of a day count in the locale's pattern.
std::string ShortDateText(double dayCount, const LocaleFormat& locale);
// "H:mm:ss".
std::string LongTimeText(double dayCount);
// The texts above of a decoded day count, appended to `out`.
void AppendShortDate(std::string& out, const CivilDateTime& civil, const LocaleFormat& locale);
void AppendLongTime(std::string& out, const CivilDateTime& civil);
