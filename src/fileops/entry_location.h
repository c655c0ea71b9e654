// Where a model node is on the disk, in the form the platform's entry
// operations take: the bytes of every name from the drive's root down.
#pragma once

#include "platform/remove_entry.h"

struct s_flinfo;

// `n` must lie below the Root.
EntryLocation LocationOf(const s_flinfo* n);
EntryKind KindOf(const s_flinfo* n);
