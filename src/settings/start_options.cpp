#include "settings/start_options.h"

#include <algorithm>

#include "settings/options.h"

TGeneralSettings LoadOptions(const std::string& path) { return ReadSettingsFile(path); }

int ListFontPointSize() { return std::max(Options.FontSize, 0); }
