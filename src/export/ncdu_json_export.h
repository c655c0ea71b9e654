// Writing the tree in the JSON export format of ncdu 1.x (major version 1,
// minor version 2), so that ncdu -f and gdu -f open it. Names are written as
// the bytes the file system gave, with only what JSON requires escaped.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

struct s_flinfo;

// Writes the whole export of the tree under `top`, the Root's name as the
// path that was read. Walks without recursion. Throws ReportIoError when the
// stream fails.
void WriteNcduJson(std::ostream& out, const s_flinfo* top, int64_t timestamp);

// Creates (or empties) the file at `path` ("-": standard output, as
// ReportFile takes it) and writes the export of the whole Root into it; 0, or
// the system's error code of the failure.
int SaveNcduJson(const std::string& path);

// `text` between double quotes, escaping only '"', '\' and the control
// characters (below 0x20, and 0x7F, which ncdu refuses raw); every other byte
// stays as it is.
std::string JsonString(std::string_view text);
