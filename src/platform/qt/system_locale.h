// The machine's number separators and date pattern, taken from Qt's system
// locale for the Qt-free text formats.
#pragma once

#include <QLocale>

#include "model/text_format.h"

// The separators when each is one ASCII character, else "," and "."; the
// short date pattern when it holds only day, month and year fields with ASCII
// separators, else "yyyy/MM/dd". The C locale gives ",", ".", "yyyy/MM/dd".
LocaleFormat LocaleFormatOf(const QLocale& locale);

// Fills SystemLocale() from QLocale::system(); called once at start.
void LoadSystemLocale();
