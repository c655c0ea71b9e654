// The machine's number separators and date pattern, taken from Qt's system
// locale as far as plain formats can use them. The start-up maps them onto
// the model's text formats.
#pragma once

#include <QLocale>
#include <string>

struct LocaleFacts {
  char thousandsSeparator = ',';
  char decimalSeparator = '.';
  // Day, month and year fields only: d, dd, M, MM, yy, yyyy, with ASCII separators.
  std::string shortDatePattern = "yyyy/MM/dd";
};

// The separators when each is one ASCII character, else "," and "."; the
// short date pattern when it holds only day, month and year fields with ASCII
// separators, else "yyyy/MM/dd". The C locale gives ",", ".", "yyyy/MM/dd".
LocaleFacts LocaleFactsOf(const QLocale& locale);
