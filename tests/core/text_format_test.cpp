/*
 * Checks how numbers and dates become text, and the day count that dates pass through on the way.
 * A day count is a double: its whole part counts days from 30 December 1899, and its fraction is
 * the time of day, which runs away from zero on negative days. EncodeDayCount and DecodeDayCount
 * are held against known values and against each other. The date text tests then use
 * EncodeDayCount to make the input of ShortDateText and LongTimeText, so a fault in encoding shows
 * there too.
 */
#include "model/text_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Changes the separator alone; the other fields keep the defaults of LocaleFormat.
LocaleFormat WithSeparator(char thousands) {
  LocaleFormat locale;
  locale.thousandsSeparator = thousands;
  return locale;
}

// The width counts the sign and the separators, and a longer text is kept whole: sixteen digits
// with five commas take 21 characters in a width of 15. A minus sign is no digit, so -999 and
// -123,456 get no comma after it. INT64_MIN has no positive counterpart in int64_t, so negating it
// first would overflow.
TEST(GroupedNumberTest, GroupsByThousandsRightAlignedAndNeverCut) {
  struct Case {
    int64_t value;
    int width;
    char separator;
    const char* text;
  } cases[] = {
      {0, 15, ',', "              0"},
      {999, 15, ',', "            999"},
      {1000, 8, ',', "   1,000"},
      {888'888'888'888, 15, ',', "888,888,888,888"},
      {4'400'000'000, 13, ',', "4,400,000,000"},
      {1'234'567'890'123'456, 15, ',', "1,234,567,890,123,456"},
      // Beyond 2^53 a double would lose the last digits.
      {9'007'199'254'740'993, 0, ',', "9,007,199,254,740,993"},
      {2'199'023'255'552, 15, ',', "2,199,023,255,552"},
      {INT64_MAX, 0, ',', "9,223,372,036,854,775,807"},
      {INT64_MIN, 0, ',', "-9,223,372,036,854,775,808"},
      {-999, 6, ',', "  -999"},
      {-1234, 8, ',', "  -1,234"},
      {-123'456, 0, ',', "-123,456"},
      {1'234'567, 10, '.', " 1.234.567"},
      {1'234'567, 0, ' ', "1 234 567"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GroupedNumber(c.value, c.width, WithSeparator(c.separator)), c.text)
        << c.value << " in " << c.width;
}

// Like GroupedNumber without separators: 123456 outgrows a width of 5 and keeps all its digits.
TEST(PaddedIntTest, RightAlignsAndGrows) {
  struct Case {
    int64_t value;
    int width;
    const char* text;
  } cases[] = {
      {22345, 5, "22345"}, {7, 5, "    7"}, {123456, 5, "123456"},
      {-12, 5, "  -12"},   {0, 0, "0"},     {INT64_MIN, 5, "-9223372036854775808"},
  };
  for (const Case& c : cases) EXPECT_EQ(PaddedInt(c.value, c.width), c.text) << c.value;
}

// Day 61 for 1 March 1900 follows from 1 January being 2: 2 + 31 + 28 = 61, as 1900 is no leap
// year, while 1600 is one. The dates in years 1 and 9999 are the first and last days of the range.
TEST(DayCountTest, KnownDates) {
  struct Case {
    int y, m, d;
    double dayCount;
  } cases[] = {
      {1899, 12, 30, 0},  {1899, 12, 31, 1},       {1899, 12, 29, -1},     {1900, 1, 1, 2},
      {1900, 3, 1, 61},   {1970, 1, 1, 25569},     {2000, 1, 1, 36526},    {2000, 2, 29, 36585},
      {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {1600, 2, 29, -109512},
  };
  for (const Case& c : cases) {
    // No case expects 1e9, so an encoder that reported success without writing its result would be
    // caught.
    double dayCount = 1e9;
    ASSERT_TRUE(EncodeDayCount({c.y, c.m, c.d}, dayCount)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(dayCount, c.dayCount) << c.y << "-" << c.m << "-" << c.d;
    const CivilDateTime back = DecodeDayCount(c.dayCount);
    EXPECT_EQ(back.year, c.y);
    EXPECT_EQ(back.month, c.m);
    EXPECT_EQ(back.day, c.d);
  }
}

// Walks the 3,652,059 days from 1 January 1 to 31 December 9999. The ASSERT checks stop at the
// first bad day, so one error does not print millions of failures.
TEST(DayCountTest, EveryDayOfTheCalendarRoundTrips) {
  CivilDateTime previous = DecodeDayCount(-693593);
  for (int day = -693592; day <= 2958465; ++day) {
    const CivilDateTime c = DecodeDayCount(day);
    // The day after the previous one in the calendar.
    const bool nextInMonth =
        c.year == previous.year && c.month == previous.month && c.day == previous.day + 1;
    // This does not look at how long the previous month was; month lengths are left to the known
    // and the rejected dates.
    const bool nextMonth =
        c.day == 1 && ((c.year == previous.year && c.month == previous.month + 1) ||
                       (c.year == previous.year + 1 && c.month == 1 && previous.month == 12));
    ASSERT_TRUE(nextInMonth || nextMonth) << "day " << day;
    double encoded = 0;
    ASSERT_TRUE(EncodeDayCount(c, encoded)) << "day " << day;
    ASSERT_EQ(encoded, day);
    previous = c;
  }
  EXPECT_EQ(previous.year, 9999);
}

// On a negative day the time is taken away from the whole part: 6:00 on 29 December 1899, day -1,
// is -1 - 0.25 = -1.25. A plain sum would give -0.75, which means 18:00 on 30 December.
TEST(DayCountTest, TimeOfDayWithMilliseconds) {
  struct Case {
    CivilDateTime civil;
    double dayCount;
  } cases[] = {
      {{1899, 12, 30, 12, 0, 0, 0}, 0.5},
      {{1899, 12, 29, 6, 0, 0, 0}, -1.25},  // before the epoch the time still runs forward
      {{1899, 12, 28, 18, 0, 0, 0}, -2.75},
      {{2000, 1, 1, 6, 0, 0, 0}, 36526.25},
      {{1, 1, 1, 18, 0, 0, 0}, -693593.75},
      {{9999, 12, 31, 23, 59, 59, 999}, 2958465 + 86'399'999.0 / 86'400'000},
  };
  for (const Case& c : cases) {
    double dayCount = 0;
    ASSERT_TRUE(EncodeDayCount(c.civil, dayCount));
    EXPECT_DOUBLE_EQ(dayCount, c.dayCount) << c.civil.year;
  }
  // The bases lie on both sides of zero and include both ends of the range. Near 2,958,465
  // neighbouring doubles are about 0.04 ms apart, so rounding to the nearest millisecond still
  // brings back the exact time.
  for (double base : {45'000.0, -40'000.0, 2'958'465.0, -693'593.0})
    for (int ms : {0, 1, 999, 1'000, 59'999, 3'599'999, 43'200'000, 86'399'999}) {
      const CivilDateTime day = DecodeDayCount(base);
      CivilDateTime civil = day;
      // 3,599,999 ms, for example, splits into 0:59:59.999.
      civil.hour = ms / 3'600'000;
      civil.minute = ms / 60'000 % 60;
      civil.second = ms / 1'000 % 60;
      civil.millisecond = ms % 1'000;
      double dayCount = 0;
      ASSERT_TRUE(EncodeDayCount(civil, dayCount));
      const CivilDateTime back = DecodeDayCount(dayCount);
      EXPECT_EQ(back.day, day.day) << base << " + " << ms << " ms";
      EXPECT_EQ(back.hour * 3'600'000 + back.minute * 60'000 + back.second * 1'000 + back.millisecond, ms)
          << base << " + " << ms << " ms";
    }
}

// The milliseconds count forward from midnight of the given day, negative days included. The
// fractions here are exact in binary, so EXPECT_EQ can compare them without a tolerance.
TEST(DayCountTest, DayAndMillisecondsTakeTheSignAwareForm) {
  struct Case {
    int64_t days, ms;
    double dayCount;
  } cases[] = {
      {0, 43'200'000, 0.5},    {1, 0, 1.0},
      {-1, 21'600'000, -1.25}, {-1, 0, -1.0},
      {-2, 64'800'000, -2.75}, {-36'522, 43'200'000, -36'522.5},  // 1800-01-01 12:00, not 1800-01-02
  };
  for (const Case& c : cases) EXPECT_EQ(DayCountOf(c.days, c.ms), c.dayCount) << c.days << " " << c.ms;
  const CivilDateTime noon1800 = DecodeDayCount(DayCountOf(-36'522, 43'200'000));
  EXPECT_EQ(noon1800.year, 1800);
  EXPECT_EQ(noon1800.month, 1);
  EXPECT_EQ(noon1800.day, 1);
  EXPECT_EQ(noon1800.hour, 12);
}

TEST(DayCountTest, RejectsWhatIsNoCalendarDate) {
  // A field out of range is refused, not carried over: hour 24 does not become the next day's
  // midnight.
  const CivilDateTime invalid[] = {
      {0, 1, 1},        {10000, 1, 1},       {2000, 0, 1},           {2000, 13, 1},
      {2000, 1, 0},     {2000, 4, 31},       {1900, 2, 29},          {2023, 2, 29},
      {2000, 1, 1, 24}, {2000, 1, 1, 0, 60}, {2000, 1, 1, 0, 0, 60}, {2000, 1, 1, 0, 0, 0, 1000},
      {2000, 1, 1, -1},
  };
  for (const CivilDateTime& c : invalid) {
    double dayCount = 123.0;
    EXPECT_FALSE(EncodeDayCount(c, dayCount)) << c.year << "-" << c.month << "-" << c.day << " " << c.hour;
    EXPECT_EQ(dayCount, 123.0) << "left alone on failure";
  }
}

TEST(DayCountTest, DecodingRoundsToTheMillisecond) {
  // Half a millisecond before midnight is the next day's midnight.
  const CivilDateTime late = DecodeDayCount(1.0 - 0.4 / 86'400'000);
  // The count is 0.4 ms short of 1.0 and rounds up to it. The carry must reach the date, which
  // becomes 31 December 1899, and not stop at an hour of 24.
  EXPECT_EQ(late.day, 31);
  EXPECT_EQ(late.hour, 0);
  EXPECT_EQ(late.millisecond, 0);
  // On a negative day later times have lower counts, so this one is close to -2, yet rounding up
  // must give day 0 and not day -2.
  const CivilDateTime lateBefore = DecodeDayCount(-1.0 - (1.0 - 0.4 / 86'400'000));
  EXPECT_EQ(lateBefore.day, 30) << "29 December 23:59:59.9996 rounds to 30 December";
  EXPECT_EQ(lateBefore.hour, 0);
  // One day past either end, a huge value, NaN and infinity all give year 0, which EncodeDayCount
  // refuses as a date.
  for (double outside : {2'958'466.0, -693'594.0, 1e300, double{NAN}, double{INFINITY}})
    EXPECT_EQ(DecodeDayCount(outside).year, 0) << outside;
}

// A single letter prints without padding and a double one with two digits; yy keeps the last two
// digits of the year and yyyy pads to four, so year 5 is 0005. Other characters are copied.
TEST(DateTextTest, ShortDateInTheLocalePattern) {
  struct Case {
    const char* pattern;
    CivilDateTime date;
    const char* text;
  } cases[] = {
      {"yyyy/MM/dd", {2024, 5, 7}, "2024/05/07"}, {"M/d/yy", {2024, 5, 7}, "5/7/24"},
      {"dd.MM.yy", {2024, 5, 7}, "07.05.24"},     {"d.M.yyyy", {1999, 12, 31}, "31.12.1999"},
      {"yyyy-MM-dd", {5, 1, 2}, "0005-01-02"},    {"yy. M. d.", {2000, 10, 3}, "00. 10. 3."},
  };
  for (const Case& c : cases) {
    LocaleFormat locale;
    locale.shortDatePattern = c.pattern;
    CivilDateTime evening = c.date;
    // 18:00 makes the fraction 0.75, so a text that rounded the count instead of dropping the time
    // would show the next day.
    evening.hour = 18;
    double dayCount = 0;
    ASSERT_TRUE(EncodeDayCount(evening, dayCount));
    EXPECT_EQ(ShortDateText(dayCount, locale), c.text) << c.pattern;
  }
}

// Minutes and seconds are padded, and milliseconds are cut off: 23:59:59.600 stays 23:59:59 and
// does not round to midnight.
TEST(DateTextTest, LongTimeHasAnUnpaddedHour) {
  struct Case {
    CivilDateTime time;
    const char* text;
  } cases[] = {
      {{2024, 5, 7, 0, 0, 0, 0}, "0:00:00"},
      {{2024, 5, 7, 13, 5, 9, 0}, "13:05:09"},
      {{2024, 5, 7, 23, 59, 59, 600}, "23:59:59"},
      {{1899, 12, 29, 6, 0, 1, 0}, "6:00:01"},
  };
  for (const Case& c : cases) {
    double dayCount = 0;
    ASSERT_TRUE(EncodeDayCount(c.time, dayCount));
    EXPECT_EQ(LongTimeText(dayCount), c.text);
  }
}

TEST(DateTextTest, TheSystemLocaleStartsWithCLocaleValues) {
  // Read with no set-up call, so the test relies on nothing earlier in the process having changed
  // this shared format.
  const LocaleFormat& locale = SystemLocale();
  EXPECT_EQ(locale.thousandsSeparator, ',');
  EXPECT_EQ(locale.decimalSeparator, '.');
  EXPECT_EQ(locale.shortDatePattern, "yyyy/MM/dd");
}

}  // namespace
