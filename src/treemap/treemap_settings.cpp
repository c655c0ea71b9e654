/*
 * Moves the treemap's options between the settings file and a struct, with flags that carry from
 * reading to writing whether the keys belong in the file.
 */
#include "treemap/treemap_settings.h"

#include "settings/ini_file.h"

namespace {

constexpr const char* kSection = "TREEMAP";
// Never written by the program; tells a missing section from one with keys.
constexpr int kMissing = -1;

}  // namespace

TreemapSettings ReadTreemapSettings(const TIniFile& ini) {
  TreemapSettings s;
  const int shown = ini.ReadInteger(kSection, "Shown", kMissing);
  const int height = ini.ReadInteger(kSection, "Height", kMissing);
  s.InFile = shown != kMissing || height != kMissing;
  s.Shown = shown != kMissing && shown != 0;
  s.Height = height;
  // A missing Height arrives as -1 and becomes 0, as does any other negative value.
  if (s.Height < 0) s.Height = 0;
  const int byChange = ini.ReadInteger(kSection, "ColorByChange", kMissing);
  s.ColorByChangeInFile = byChange != kMissing;
  s.ColorByChange = byChange != kMissing && byChange != 0;
  return s;
}

void WriteTreemapSettings(TIniFile& ini, const TreemapSettings& s) {
  if (s.InFile) {
    ini.WriteBool(kSection, "Shown", s.Shown);
    ini.WriteInteger(kSection, "Height", s.Height);
  }
  // Has its own flag, so it is written or left out whatever InFile says.
  if (s.ColorByChangeInFile) ini.WriteBool(kSection, "ColorByChange", s.ColorByChange);
}
