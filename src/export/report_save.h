// Writing a whole report file as SaveTextOptions choose it.
#pragma once

#include <string>

#include "model/text_format.h"

struct s_flinfo;

// Creates (or empties) the file at `path` and writes the report of
// SaveTextOptions.DIR: 1 the current directory, 2 it and every directory below,
// 3 the whole drive; any other value leaves the file empty. Returns 0, or the
// system's error code of the failure that stopped it; the lines written until
// then stay in the file.
int SaveReport(const std::string& path, const s_flinfo* currentDir, const LocaleFormat& locale);

// The message shown for a failed save (UTF-8).
std::string ReportErrorMessage(int code);
