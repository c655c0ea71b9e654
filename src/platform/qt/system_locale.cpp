#include "platform/qt/system_locale.h"

#include <QString>

namespace {

const LocaleFacts kFallback;

bool IsSingleAscii(const QString& text) { return text.size() == 1 && text.at(0).unicode() < 0x80; }

// Only d, dd, M, MM, yy and yyyy, each of day, month and year present, and
// ASCII punctuation or blanks between them; Qt's quoted literals and month or
// weekday names do not fit the plain formats.
bool IsPlainDatePattern(const QString& pattern) {
  bool day = false, month = false, year = false;
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern.at(i);
    qsizetype run = 1;
    while (i + run < pattern.size() && pattern.at(i + run) == c) ++run;
    i += run;
    if (c == u'd' && run <= 2) {
      day = true;
    } else if (c == u'M' && run <= 2) {
      month = true;
    } else if (c == u'y' && (run == 2 || run == 4)) {
      year = true;
    } else if (c.unicode() >= 0x80 || c.isLetterOrNumber() || c == u'\'') {
      return false;
    }
  }
  return day && month && year;
}

}  // namespace

LocaleFacts LocaleFactsOf(const QLocale& locale) {
  if (locale.language() == QLocale::C) return kFallback;
  LocaleFacts format;
  const QString group = locale.groupSeparator();
  const QString decimal = locale.decimalPoint();
  if (IsSingleAscii(group)) {
    format.thousandsSeparator = group.at(0).toLatin1();
  } else if (group.size() == 1 && group.at(0).isSpace()) {
    // The no-break spaces of French, Russian, Swedish...: a plain blank reads
    // the same, where the fallback "," would read as their decimal comma.
    format.thousandsSeparator = ' ';
  }
  if (IsSingleAscii(decimal)) format.decimalSeparator = decimal.at(0).toLatin1();
  if (format.thousandsSeparator == format.decimalSeparator)
    format.thousandsSeparator = format.decimalSeparator == ',' ? '.' : ',';
  const QString pattern = locale.dateFormat(QLocale::ShortFormat);
  if (IsPlainDatePattern(pattern)) format.shortDatePattern = pattern.toStdString();
  return format;
}
