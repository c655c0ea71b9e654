#include "platform/qt/system_locale.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "model/text_format.h"
#include "ui/qt/app_setup.h"

namespace {

TEST(SystemLocaleTest, TakesPlainSeparatorsAndDatePatternsOnly) {
  struct Case {
    const char* name;
    char thousands, decimal;
    const char* pattern;
  } cases[] = {
      {"C", ',', '.', "yyyy/MM/dd"},
      {"en_US", ',', '.', "M/d/yy"},
      {"ja_JP", ',', '.', "yyyy/MM/dd"},
      {"de_DE", '.', ',', "dd.MM.yy"},
      {"ko_KR", ',', '.', "yy. M. d."},
      // A no-break space groups French digits: a plain blank, not a comma
      // that would read as the decimal comma.
      {"fr_FR", ' ', ',', "dd/MM/yyyy"},
      // A typographic apostrophe is no ASCII character.
      {"de_CH", ',', '.', "dd.MM.yy"},
      // Arabic digits' separators and a right-to-left mark in the pattern.
      {"ar_EG", ',', '.', "yyyy/MM/dd"},
      // A quoted literal in the pattern.
      {"bg_BG", ' ', ',', "yyyy/MM/dd"},
  };
  for (const Case& c : cases) {
    const LocaleFacts format = LocaleFactsOf(QLocale(QString::fromLatin1(c.name)));
    EXPECT_EQ(format.thousandsSeparator, c.thousands) << c.name;
    EXPECT_EQ(format.decimalSeparator, c.decimal) << c.name;
    EXPECT_EQ(format.shortDatePattern, c.pattern) << c.name;
  }
}

TEST(SystemLocaleTest, LoadFillsTheSharedRecord) {
  const LocaleFormat saved = SystemLocale();
  SystemLocale() = LocaleFormat{';', ';', "x"};
  LoadSystemLocale();
  const LocaleFacts expected = LocaleFactsOf(QLocale::system());
  EXPECT_EQ(SystemLocale().thousandsSeparator, expected.thousandsSeparator);
  EXPECT_EQ(SystemLocale().decimalSeparator, expected.decimalSeparator);
  EXPECT_EQ(SystemLocale().shortDatePattern, expected.shortDatePattern);
  SystemLocale() = saved;
}

}  // namespace
