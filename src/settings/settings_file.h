// The sections of the settings file and how the option records map onto them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "settings/ini_file.h"

// Section "GENERAL": the main window's normal placement, the selected drive
// (its mount point), the splitter position and the maximized state. The
// member defaults are the defaults of a missing key.
struct TGeneralSettings {
  int32_t Top = 5;
  int32_t Left = 5;
  int32_t Width = 580;
  int32_t Height = 350;
  std::string Drive = "/";
  int32_t Center = 180;
  bool Maximized = false;
};

inline constexpr const char* kSettingsVersion = "1.3";

// The 20 keys of "OPTION", in the order of the record's fields.
void ReadOptions(const TIniFile& ini);
void WriteOptions(TIniFile& ini);
// "DIR", "FORMAT" and "CSV" of "SAVETEXT".
void ReadSaveTextOptions(const TIniFile& ini);
void WriteSaveTextOptions(TIniFile& ini);

TGeneralSettings ReadGeneralSettings(const TIniFile& ini);
// A drive that the file cannot carry (see TIniFile::WriteString) is left
// out; every other value is written.
void WriteGeneralSettings(TIniFile& ini, const TGeneralSettings& general);

// Reads the whole file into the option records and SavedExclusions and
// returns "GENERAL". A file that exists but cannot be read gives the default
// placement and drive, SetDefaultOptions and no exclusions; SaveTextOptions
// then keep what they hold.
TGeneralSettings ReadSettingsFile(const std::string& path);
// Writes all three sections (and "EXCLUDE" where WriteExcludeSettings says) over the file's present content, keeping its
// other lines; false when the file could not be stored, which leaves it as
// it was. A file that cannot be read (see TIniFile::Load) or is read-only
// is never written over. `writeMore` adds the sections of the window's
// other parts before the file is stored.
bool WriteSettingsFile(const std::string& path, const TGeneralSettings& general,
                       const std::function<void(TIniFile&)>& writeMore = {});
