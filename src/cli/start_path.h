// The PATH of the command line as the program reads it.
#pragma once

#include <string>

// `path` (argv's bytes) resolved with realpath into `resolved`: an absolute
// path with no link, "." or ".." in it. 0, or the system's error number;
// ENOTDIR when it names no directory.
int ResolveStartPath(const std::string& path, std::string& resolved);
