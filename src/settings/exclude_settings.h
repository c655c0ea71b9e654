// What the user leaves out of a read, and its section of the settings file.
#pragma once

#include "scan/exclude_rules.h"
#include "settings/ini_file.h"

// The rules of the settings file and the exclude dialog; none by default.
extern ExcludeRules SavedExclusions;

// Section "EXCLUDE": "Caches", "Count" and "Pattern1" to "Pattern<Count>".
// A missing section, and a missing or negative Count, mean no patterns; a
// missing pattern key is skipped.
ExcludeRules ReadExcludeSettings(const TIniFile& ini);
// Writes the section only when there is something to say or the file has
// it already, so that a user who never excluded anything keeps the file as
// it was; keys of patterns beyond the new count are taken out. A pattern
// with a line break cannot be stored and is left out.
void WriteExcludeSettings(TIniFile& ini, const ExcludeRules& rules);
