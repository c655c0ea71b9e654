// Where the settings file lies.
#pragma once

#include <string>

inline constexpr const char* kSettingsFileName = "Moltaru.ini";
inline constexpr const char* kHelpFileName = "Moltaru.hlp";

struct TSettingsPlace {
  std::string exePath;        // the program file, as /proc/self/exe names it
  std::string xdgConfigHome;  // $XDG_CONFIG_HOME, empty when unset
  std::string home;           // $HOME, empty when unset
};

// The settings file's full path for a program at `place.exePath`. A program
// with its help file beside it, or with none installed for it (its build
// folder), keeps the file beside itself. An installed program, whose help
// file lies in <prefix>/share/moltaru/ for the <prefix>/bin/ it runs from,
// keeps it in $XDG_CONFIG_HOME/moltaru/ (a relative or empty value counts as
// unset, giving ~/.config/moltaru/).
std::string SettingsFilePathFor(const TSettingsPlace& place);

// The place of this process.
TSettingsPlace CurrentSettingsPlace();

// SettingsFilePathFor the running program.
std::string SettingsFilePath();

// Creates the folder that holds `filePath`, and its parents, when missing.
// False when it does not exist afterwards.
bool EnsureFolderOf(const std::string& filePath);
