// The options every run of the program starts with, read from the settings
// file the same way with a window or without one.
#pragma once

#include <string>

#include "settings/settings_file.h"

// Reads the settings file at `path` into Options, SaveTextOptions and
// SavedExclusions, makes the saved exclusions the run's, and returns its
// "GENERAL" section, which only the window uses.
TGeneralSettings LoadOptions(const std::string& path);

// A size beyond these makes the window unusable: a minimum width of
// thousands of pixels, or texts too large to show.
inline constexpr int kMinListFontPoints = 6;
inline constexpr int kMaxListFontPoints = 72;

// The point size the options ask for the lists' font, limited to the sizes
// above (Options.FontSize keeps its value); 0 keeps the designed size, as
// does any size of 0 or less, which has no meaning for a font.
int ListFontPointSize();
