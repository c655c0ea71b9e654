/*
 * Loads the settings, makes the saved exclusions the run's, and limits the lists' font size.
 */
#include "settings/start_options.h"

#include <algorithm>

#include "settings/exclude_settings.h"
#include "settings/options.h"

TGeneralSettings LoadOptions(const std::string& path) {
  TGeneralSettings general = ReadSettingsFile(path);
  RunExclusions = SavedExclusions;
  return general;
}

int ListFontPointSize() {
  if (Options.FontSize <= 0) return 0;
  // A size of 3 gives 6, and 100 gives 72.
  return std::clamp(Options.FontSize, kMinListFontPoints, kMaxListFontPoints);
}
