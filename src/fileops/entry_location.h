// Where a model node is on the disk, in the form the platform's entry
// operations take: the bytes of every name from the drive's root down, and
// the root as the read found it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/remove_entry.h"

struct s_flinfo;

// Records the directory that a read of the tree starts from, as it is now.
// Called just before the read (of a drive or a folder) that names the Root
// `rootPath`; until then, and for a Root of another name, LocationOf carries
// no root and nothing on the disk is changed.
void RememberReadRoot(const std::string& rootPath);

// `n` must lie below the Root.
EntryLocation LocationOf(const s_flinfo* n);
EntryKind KindOf(const s_flinfo* n);

// The attribute word of the entry as it is now (read-only, hidden, system,
// directory, archive, link), as the reader maps them, or -1 when it cannot be
// read.
int64_t ReadEntryAttributes(const EntryLocation& where);
