// Putting an entry that appeared on the disk into the model while keeping
// every total right, so the views can follow without a new read.
#pragma once

#include <span>

#include "model/hard_links.h"

// Links `node` (unlinked; a file, or a directory whose totals count what is
// below it) at the end of `dir`'s children and adds its figures to `dir` and
// every ancestor; `links` are the hard links in it, then counted once.
void InsertNode(s_flinfo* dir, s_flinfo* node, std::span<const LinkedNode> links);
