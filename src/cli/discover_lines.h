// The largest files and the kinds table as lines of text for standard
// output: plain columns, or CSV quoted as the report quotes it. Sizes follow
// the size option; names are written as the bytes the file system gave.
#pragma once

#include <cstddef>
#include <ostream>

#include "model/text_format.h"

struct s_flinfo;

// One line per file, the largest first: its size and its full path.
void WriteLargestFiles(std::ostream& out, const s_flinfo* top, size_t limit, bool csv,
                       const LocaleFormat& locale);
// One line per kind, the most bytes first: extension, count, bytes, share.
void WriteFileKinds(std::ostream& out, const s_flinfo* top, bool csv, const LocaleFormat& locale);
