/*
 * Writes numbers and dates as text and converts between calendar fields and day counts.
 * DecodeDayCount splits a count into fields through CivilFromDays, and the Append functions write
 * those fields; EncodeDayCount goes the other way through DaysFromCivil. The calendar helpers
 * check nothing themselves: both public conversions test the range before calling them. The locale
 * from SystemLocale is the one piece of changeable shared state, and the formatters use whichever
 * locale they are passed.
 */
#include "model/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr int64_t kMsPerDay = 86'400'000;
// Day counts of 1 January 0001 and 31 December 9999.
constexpr int64_t kFirstDay = -693'593;
constexpr int64_t kLastDay = 2'958'465;
// Days from 1 March 0000 (the epoch of the civil algorithm below) to 30 December 1899.
constexpr int64_t kEpochShift = 693'899;

// Proleptic Gregorian calendar; the year starts in March so that the leap day
// ends it.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as months 10 and 11 of the year before.
  y -= m <= 2 ? 1 : 0;
  // Division truncates toward zero, so negative years are shifted first to round down: year -1
  // falls in era -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // With March as month 0, (153 * month + 2) / 5 is the number of days before it: 31 for April, 61
  // for May.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146'097 + doe - kEpochShift;
}

void CivilFromDays(int64_t days, CivilDateTime& out) {
  const int64_t z = days + kEpochShift;
  const int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const int64_t doe = z - era * 146'097;
  // Takes out the leap days so that dividing by 365 gives the year of the era. The last term
  // matters on day 146,096 alone, the leap day that ends the era: it gives 145,999 / 365 = 399
  // where 146,000 would give 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Inverts the month formula: day 31 gives 157 / 153 = 1, April, and the next line makes it the
  // 1st.
  const int64_t mp = (5 * doy + 2) / 153;
  out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2 ? 1 : 0));
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12, as it indexes the table.
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// "%d".
void AppendInt(std::string& out, int value) {
  if (value >= 0 && value < 10) {
    out += static_cast<char>('0' + value);
    return;
  }
  char buffer[16];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, static_cast<size_t>(end - buffer));
}

// "%0*d": the sign, then zeros up to `digits` characters in all.
void AppendZeroPadded(std::string& out, int value, int digits) {
  // Minutes, seconds, days and months: the most common case by far.
  if (digits == 2 && value >= 0 && value < 100) {
    const char pair[2] = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
    out.append(pair, 2);
    return;
  }
  char buffer[16];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  const char* start = buffer;
  // The sign uses up one of the digits: -5 in three characters becomes "-05".
  if (value < 0) {
    out += '-';
    ++start;
    --digits;
  }
  if (end - start < digits) out.append(static_cast<size_t>(digits - (end - start)), '0');
  out.append(start, static_cast<size_t>(end - start));
}

}  // namespace

// Built at the first call; a change made through the reference reaches all later readers.
LocaleFormat& SystemLocale() {
  static LocaleFormat locale;
  return locale;
}

std::string GroupedNumber(int64_t value, int width, const LocaleFormat& locale) {
  std::string text;
  AppendGroupedNumber(text, value, width, locale);
  return text;
}

void AppendGroupedNumber(std::string& out, int64_t value, int width, const LocaleFormat& locale) {
  // The magnitude as unsigned, so that the most negative value has one too.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // 20 digits, 6 separators and the sign, written from the right.
  char text[32];
  char* first = text + sizeof text;
  int digits = 0;
  // Runs at least once, so that 0 gives "0". A separator precedes every further group of three:
  // 1234567 becomes "1,234,567".
  do {
    if (digits > 0 && digits % 3 == 0) *--first = locale.thousandsSeparator;
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    ++digits;
  } while (magnitude != 0);
  if (value < 0) *--first = '-';
  const int length = static_cast<int>(text + sizeof text - first);
  if (length < width) out.append(static_cast<size_t>(width - length), ' ');
  out.append(first, static_cast<size_t>(length));
}

std::string PaddedInt(int64_t value, int width) {
  char buffer[32];
  // The buffer has room for 31 characters and the terminator, so widths up to 31 come out in full.
  std::snprintf(buffer, sizeof buffer, "%*lld", width, static_cast<long long>(value));
  return buffer;
}

bool EncodeDayCount(const CivilDateTime& c, double& dayCount) {
  if (c.year < 1 || c.year > 9999 || c.month < 1 || c.month > 12) return false;
  // Needs the month check above, since DaysInMonth indexes by month.
  if (c.day < 1 || c.day > DaysInMonth(c.year, c.month)) return false;
  if (c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 59 ||
      c.millisecond < 0 || c.millisecond > 999)
    return false;
  dayCount = DayCountOf(DaysFromCivil(c.year, c.month, c.day),
                        c.hour * 3'600'000 + c.minute * 60'000 + c.second * 1'000 + c.millisecond);
  return true;
}

CivilDateTime DecodeDayCount(double dayCount) {
  CivilDateTime c;
  if (!std::isfinite(dayCount)) return c;
  const double whole = std::trunc(dayCount);
  // Clamped before the cast, because converting a double that int64_t cannot hold is undefined. A
  // clamped count is still far out of range and is rejected below.
  int64_t days = static_cast<int64_t>(std::fmax(std::fmin(whole, 1e9), -1e9));
  // The fraction counts forward whatever the sign: -1.25 gives day -1 and 21,600,000 ms, 6:00.
  int64_t ms = std::llround(std::fabs(dayCount - whole) * kMsPerDay);
  // A time that rounds up to midnight belongs to the next calendar day.
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    ++days;
  }
  // Tested after the carry, so a time that rounds up into the year 10000 also gives all zeros.
  if (days < kFirstDay || days > kLastDay) return c;
  CivilFromDays(days, c);
  c.hour = static_cast<int>(ms / 3'600'000);
  c.minute = static_cast<int>(ms / 60'000 % 60);
  c.second = static_cast<int>(ms / 1'000 % 60);
  c.millisecond = static_cast<int>(ms % 1'000);
  return c;
}

double DayCountOf(int64_t days, int64_t ms) {
  const double time = static_cast<double>(ms) / kMsPerDay;
  // Before 30 December 1899 the count is negative but the time of day still
  // runs forward: -1.25 is 29 December 1899, 6:00.
  return days < 0 ? static_cast<double>(days) - time : static_cast<double>(days) + time;
}

std::string ShortDateText(double dayCount, const LocaleFormat& locale) {
  std::string text;
  AppendShortDate(text, DecodeDayCount(dayCount), locale);
  return text;
}

// Each run of one letter is a field, and other characters are copied as they stand. An undecodable
// count, all zeros, reads "0000/00/00" in the default pattern.
void AppendShortDate(std::string& out, const CivilDateTime& c, const LocaleFormat& locale) {
  const std::string& pattern = locale.shortDatePattern;
  for (size_t i = 0; i < pattern.size();) {
    const char field = pattern[i];
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == field) ++run;
    switch (field) {
      case 'd': run >= 2 ? AppendZeroPadded(out, c.day, 2) : AppendInt(out, c.day); break;
      case 'M': run >= 2 ? AppendZeroPadded(out, c.month, 2) : AppendInt(out, c.month); break;
      // Three or more letters give 2024 in full, fewer give "24".
      case 'y': run >= 3 ? AppendZeroPadded(out, c.year, 4) : AppendZeroPadded(out, c.year % 100, 2); break;
      default: out.append(run, field); break;
    }
    i += run;
  }
}

std::string LongTimeText(double dayCount) {
  std::string text;
  AppendLongTime(text, DecodeDayCount(dayCount));
  return text;
}

void AppendLongTime(std::string& out, const CivilDateTime& c) {
  AppendInt(out, c.hour);
  out += ':';
  AppendZeroPadded(out, c.minute, 2);
  out += ':';
  AppendZeroPadded(out, c.second, 2);
}
