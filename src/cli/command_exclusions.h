// The exclude options of the command line, made the rules of the run.
#pragma once

#include <string>

#include "cli/command_line.h"
#include "settings/exclude_settings.h"

// The command line's patterns, those of its pattern files and its cache
// choice. 0, or the errno of the pattern file named in `failedFile`.
int CommandExclusions(const CommandLine& command, ExcludeRules& rules, std::string& failedFile);
