// Where the settings file lies.
#pragma once

#include <string>

inline constexpr const char* kSettingsFileName = "Moltaru.ini";

struct TSettingsPlace {
  std::string exePath;        // the program file, as /proc/self/exe names it
  bool installed = false;     // its help file is the installed one
  std::string xdgConfigHome;  // $XDG_CONFIG_HOME, empty when unset
  std::string home;           // $HOME, or the user's home folder
};

// The settings file's full path. A program that runs from its own folder (a
// build folder, a portable copy) keeps it beside itself; an installed one in
// $XDG_CONFIG_HOME/moltaru/, where a relative or empty value counts as unset
// and gives ~/.config/moltaru/.
std::string SettingsFilePathFor(const TSettingsPlace& place);

// The place of this process.
TSettingsPlace CurrentSettingsPlace(bool installed);

// SettingsFilePathFor this process, unless a path was set with
// OverrideSettingsFilePath.
std::string SettingsFilePath(bool installed);
// Makes SettingsFilePath answer `path` (empty: the normal place again). Lets
// test programs keep their windows' settings apart from each other's.
void OverrideSettingsFilePath(std::string path);

// Creates the folder that holds `filePath`, and its parents, when missing.
// False when it does not exist afterwards.
bool EnsureFolderOf(const std::string& filePath);
