/*
 * Converts exclusion rules to and from numbered keys in one INI section. Both directions work on a
 * TIniFile held in memory, so its Load has to come before reading and its Save after writing.
 */
#include "settings/exclude_settings.h"

#include <algorithm>
#include <string>

ExcludeRules SavedExclusions;

namespace {

constexpr const char* kExclude = "EXCLUDE";
// Far more than anyone types; a damaged Count costs no more than this.
constexpr int32_t kMostPatterns = 10000;

std::string PatternKey(int32_t i) { return "Pattern" + std::to_string(i); }

}  // namespace

ExcludeRules ReadExcludeSettings(const TIniFile& ini) {
  ExcludeRules rules;
  rules.caches = ini.ReadBool(kExclude, "Caches", false);
  const int32_t count = std::min(ini.ReadInteger(kExclude, "Count", 0), kMostPatterns);
  for (int32_t i = 1; i <= count; ++i) {
    const std::string key = PatternKey(i), missing(1, '\n');
    // A stored line can't contain a line break, so getting this fallback back means the key is
    // absent.
    std::string pattern = ini.ReadString(kExclude, key, missing);
    if (pattern != missing && !pattern.empty()) rules.patterns.push_back(std::move(pattern));
  }
  return rules;
}

void WriteExcludeSettings(TIniFile& ini, const ExcludeRules& rules) {
  if (rules.Empty() && !ini.HasSection(kExclude)) return;
  const int32_t before = std::min(ini.ReadInteger(kExclude, "Count", 0), kMostPatterns);
  int32_t count = 0;
  // The count rises only when a pattern is accepted, so a refused one leaves no gap in the
  // numbering.
  for (const std::string& pattern : rules.patterns)
    if (ini.WriteString(kExclude, PatternKey(count + 1), pattern)) ++count;
  // With 5 patterns before and 3 now, this erases Pattern4 and Pattern5.
  for (int32_t i = count + 1; i <= before; ++i) ini.EraseKey(kExclude, PatternKey(i));
  ini.WriteInteger(kExclude, "Count", count);
  ini.WriteBool(kExclude, "Caches", rules.caches);
}
