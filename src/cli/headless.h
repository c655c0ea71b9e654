// The runs without a window: a read of PATH or an imported export, then the
// text report and the export it asks for. Nothing is asked of a display and
// the settings file is only read.
#pragma once

#include <string>

#include "cli/command_line.h"
#include "model/text_format.h"

// Runs a Headless command line; kExitOk when every output was written whole,
// kExitUsage when --dir names no directory of the read, kExitFailed when the
// read or an output failed (each failure one line on standard error), and
// kExitIncomplete when all was written but directories of PATH could not be
// read (their count and the first few on standard error). An import's
// read_error marks are the earlier read's, not this run's. `settingsPath` is the
// settings file as the program reads it at start.
int RunHeadless(const CommandLine& command, const std::string& settingsPath, const LocaleFormat& locale);
