/*
 * Loads the start options and works out the point size of the lists' font.
 */
#include "settings/start_options.h"

#include <algorithm>

#include "settings/options.h"

TGeneralSettings LoadOptions(const std::string& path) { return ReadSettingsFile(path); }

int ListFontPointSize() {
  // Tested before the clamp, which would turn 0 or -3 into 6 points.
  if (Options.FontSize <= 0) return 0;
  return std::clamp(Options.FontSize, kMinListFontPoints, kMaxListFontPoints);
}
