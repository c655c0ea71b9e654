// What the main window finds out about the desktop and the system once, when
// it is created; never changed afterwards.
#pragma once

#include <string>
#include <string_view>

// The quick viewer: the previewer's bus name, or empty when there is none.
extern std::string QuickViewerPath;

extern int OSMajorVersion;

// The leading number of a kernel release such as "6.1.0-18-amd64"; 0 when
// there is none.
int MajorVersionOf(std::string_view release);
