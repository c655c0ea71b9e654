// The directory that the last read of the tree started from, as it was then:
// what a later change on the disk checks that it still acts on.
#pragma once

#include <string>

#include "platform/remove_entry.h"

// Records the directory at `rootPath` as it is now. Called just before a read
// (of a drive or a folder) that names the Root `rootPath`.
void RememberReadRoot(const std::string& rootPath);

// What was recorded for `rootPath`; not known when the last read started
// elsewhere or nothing was recorded.
DirectoryIdentity ReadRootIdentity(const std::string& rootPath);
