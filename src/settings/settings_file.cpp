/*
 * Maps the option records to the sections of an INI file and back. The OPTION keys go through one
 * table that both directions walk, while GENERAL and SAVETEXT are spelled out key by key.
 * ReadSettingsFile and WriteSettingsFile handle a whole file: each loads it first and then runs
 * the section functions on the loaded TIniFile, and only WriteSettingsFile saves. Options,
 * SaveTextOptions and SavedExclusions are shared globals.
 */
#include "settings/settings_file.h"

#include <array>
#include <type_traits>

#include "platform/settings_location.h"
#include "settings/exclude_settings.h"
#include "settings/options.h"

namespace {

constexpr const char* kGeneral = "GENERAL";
constexpr const char* kOption = "OPTION";
constexpr const char* kSaveText = "SAVETEXT";

// One key of "OPTION": an integer, a flag, or a choice (an enum kept as its
// number); exactly one of them is set.
struct OptionKey {
  // The name in the file; after a rename, existing files give this option its default.
  const char* key;
  int32_t TOptions::*integer;
  bool TOptions::*boolean;
  // Plain function pointers, so that choices of different enum types fit one row type.
  int32_t (*getChoice)(const TOptions&);
  void (*setChoice)(TOptions&, int32_t);
};

constexpr OptionKey Int(const char* key, int32_t TOptions::*field) {
  return {key, field, nullptr, nullptr, nullptr};
}
constexpr OptionKey Bool(const char* key, bool TOptions::*field) {
  return {key, nullptr, field, nullptr, nullptr};
}
// Takes the field as a template argument, so the two lambdas need no capture and convert to the
// function pointers of OptionKey.
template <auto field>
constexpr OptionKey Choice(const char* key) {
  using Enum = std::remove_cvref_t<decltype(TOptions{}.*field)>;
  return {key, nullptr, nullptr, [](const TOptions& o) { return static_cast<int32_t>(o.*field); },
          [](TOptions& o, int32_t number) { o.*field = static_cast<Enum>(number); }};
}

// One row here is enough for an option to be both read and written; its default comes from
// DefaultOptions.
constexpr std::array kOptionKeys{
    Choice<&TOptions::Sort>("Sort"),
    Choice<&TOptions::Size>("Size"),
    Choice<&TOptions::Show>("Show"),
    Bool("DirFirst", &TOptions::DirFirst),
    Bool("FileAbove", &TOptions::FileAbove),
    Int("FileAboveSize", &TOptions::FileAboveSize),
    Choice<&TOptions::Graph>("Graph"),
    Int("FontSize", &TOptions::FontSize),
    Bool("FixedScale", &TOptions::FixedScale),
    Int("FixedScaleSize", &TOptions::FixedScaleSize),
    Bool("FixedScaleRed", &TOptions::FixedScaleRed),
    Bool("GraphPerRed", &TOptions::GraphPerRed),
    Int("GraphPerRedPer", &TOptions::GraphPerRedPer),
    Bool("GraphSizeRed", &TOptions::GraphSizeRed),
    Int("GraphSizeRedSize", &TOptions::GraphSizeRedSize),
    Bool("OmitStart", &TOptions::OmitStart),
    Bool("ToolBar", &TOptions::ToolBar),
    Choice<&TOptions::FileTime>("FileTime"),
    Choice<&TOptions::Cluster>("Cluster"),
    Int("ClusterSize", &TOptions::ClusterSize),
};

}  // namespace

// Sets each field in the table, so no earlier value survives: a missing key gives the default. A
// choice is cast from its number without a range test, so FileTime=9 is held as 9 and written back
// as 9; code that switches on a choice has to cope with such values.
void ReadOptions(const TIniFile& ini) {
  const TOptions& defaults = DefaultOptions();
  for (const OptionKey& k : kOptionKeys) {
    if (k.integer)
      Options.*k.integer = ini.ReadInteger(kOption, k.key, defaults.*k.integer);
    else if (k.boolean)
      Options.*k.boolean = ini.ReadBool(kOption, k.key, defaults.*k.boolean);
    else
      k.setChoice(Options, ini.ReadInteger(kOption, k.key, k.getChoice(defaults)));
  }
}

void WriteOptions(TIniFile& ini) {
  for (const OptionKey& k : kOptionKeys) {
    if (k.integer)
      ini.WriteInteger(kOption, k.key, Options.*k.integer);
    else if (k.boolean)
      ini.WriteBool(kOption, k.key, Options.*k.boolean);
    else
      ini.WriteInteger(kOption, k.key, k.getChoice(Options));
  }
}

void ReadSaveTextOptions(const TIniFile& ini) {
  // A fresh record holds the member defaults, which stand in for missing keys.
  const TSaveTextOptions defaults;
  SaveTextOptions.DIR = ini.ReadInteger(kSaveText, "DIR", defaults.DIR);
  SaveTextOptions.FORMAT = ini.ReadInteger(kSaveText, "FORMAT", defaults.FORMAT);
  SaveTextOptions.CSV = ini.ReadBool(kSaveText, "CSV", defaults.CSV);
}

void WriteSaveTextOptions(TIniFile& ini) {
  ini.WriteInteger(kSaveText, "DIR", SaveTextOptions.DIR);
  ini.WriteInteger(kSaveText, "FORMAT", SaveTextOptions.FORMAT);
  ini.WriteBool(kSaveText, "CSV", SaveTextOptions.CSV);
}

TGeneralSettings ReadGeneralSettings(const TIniFile& ini) {
  const TGeneralSettings defaults;
  TGeneralSettings g;
  g.Top = ini.ReadInteger(kGeneral, "Form1Top", defaults.Top);
  g.Left = ini.ReadInteger(kGeneral, "Form1Left", defaults.Left);
  g.Width = ini.ReadInteger(kGeneral, "Form1Width", defaults.Width);
  g.Height = ini.ReadInteger(kGeneral, "Form1Height", defaults.Height);
  // The whole value is the drive's mount point; an empty one means the default.
  g.Drive = ini.ReadString(kGeneral, "DRIVE", defaults.Drive);
  if (g.Drive.empty()) g.Drive = defaults.Drive;
  g.Center = ini.ReadInteger(kGeneral, "CENTER", defaults.Center);
  g.Maximized = ini.ReadBool(kGeneral, "MAXIMIZED", defaults.Maximized);
  return g;
}

void WriteGeneralSettings(TIniFile& ini, const TGeneralSettings& general) {
  ini.WriteInteger(kGeneral, "Form1Top", general.Top);
  ini.WriteInteger(kGeneral, "Form1Left", general.Left);
  ini.WriteInteger(kGeneral, "Form1Width", general.Width);
  ini.WriteInteger(kGeneral, "Form1Height", general.Height);
  ini.WriteString(kGeneral, "DRIVE", general.Drive);
  ini.WriteInteger(kGeneral, "CENTER", general.Center);
  // Written with each save, but ReadGeneralSettings does not look at it.
  ini.WriteString(kGeneral, "VERSION", kSettingsVersion);
  ini.WriteBool(kGeneral, "MAXIMIZED", general.Maximized);
}

TGeneralSettings ReadSettingsFile(const std::string& path) {
  TIniFile ini(path);
  // Only Unreadable takes this way out; after any other result the section functions run, and a
  // missing key gives its default.
  if (ini.Load() == IniLoadResult::Unreadable) {
    SetDefaultOptions();
    SavedExclusions = {};
    return TGeneralSettings{};
  }
  TGeneralSettings general = ReadGeneralSettings(ini);
  ReadOptions(ini);
  ReadSaveTextOptions(ini);
  SavedExclusions = ReadExcludeSettings(ini);
  return general;
}

bool WriteSettingsFile(const std::string& path, const TGeneralSettings& general,
                       const std::function<void(TIniFile&)>& writeMore) {
  TIniFile ini(path);
  // What cannot be read cannot be kept; replacing it would lose it.
  if (ini.Load() == IniLoadResult::Unreadable) return false;
  WriteGeneralSettings(ini, general);
  WriteOptions(ini);
  WriteSaveTextOptions(ini);
  WriteExcludeSettings(ini, SavedExclusions);
  // The default argument is an empty function, and calling one would throw std::bad_function_call.
  if (writeMore) writeMore(ini);
  // The folder comes first: if it cannot be provided, && skips Save and the result is false.
  return EnsureFolderOf(path) && ini.Save();
}
