// Where a model node is on the disk, in the form the platform's entry
// operations take: the bytes of every name from the drive's root down, and
// the root as the read found it.
#pragma once

#include <cstdint>

#include "platform/remove_entry.h"

struct s_flinfo;

// `n` must lie below the Root. The root comes with its identity when the
// read recorded it (RememberReadRoot); without it nothing on the disk is
// changed.
EntryLocation LocationOf(const s_flinfo* n);
EntryKind KindOf(const s_flinfo* n);

// The attribute word of the entry as it is now (read-only, hidden, system,
// directory, archive, link), as the reader maps them, or -1 when it cannot be
// read.
int64_t ReadEntryAttributes(const EntryLocation& where);
