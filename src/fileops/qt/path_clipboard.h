// An entry's full path on the clipboard: as text for any program, and as a
// file:// URI list whose bytes are percent-encoded, so that a name that is
// not UTF-8 reaches a file manager or a terminal intact.
#pragma once

#include <string>

class QMimeData;

// The two forms of `path` (its bytes); the caller owns the result.
QMimeData* PathMimeData(const std::string& path);
void CopyPathToClipboard(const std::string& path);
