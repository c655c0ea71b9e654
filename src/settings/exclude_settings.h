// What the user leaves out of a read, and its section of the settings file.
#pragma once

#include <string>
#include <vector>

#include "settings/ini_file.h"

struct ExcludeRules {
  // Exclude patterns (see scan/exclude_patterns.h), in the order given.
  std::vector<std::string> patterns;
  // Leave out every directory that holds a valid CACHEDIR.TAG.
  bool caches = false;

  bool Empty() const { return patterns.empty() && !caches; }
  friend bool operator==(const ExcludeRules&, const ExcludeRules&) = default;
};

// The rules of the settings file and the exclude dialog; none by default.
extern ExcludeRules SavedExclusions;
// The rules the reads of this run follow: the saved ones, or the command
// line's for as long as the dialog gives none.
extern ExcludeRules RunExclusions;

// Section "EXCLUDE": "Caches", "Count" and "Pattern1" to "Pattern<Count>".
// A missing section, and a missing or negative Count, mean no patterns; a
// missing pattern key is skipped.
ExcludeRules ReadExcludeSettings(const TIniFile& ini);
// Writes the section only when there is something to say or the file has
// it already, so that a user who never excluded anything keeps the file as
// it was; keys of patterns beyond the new count are taken out. A pattern
// with a line break cannot be stored and is left out.
void WriteExcludeSettings(TIniFile& ini, const ExcludeRules& rules);
