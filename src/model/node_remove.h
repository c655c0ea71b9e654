// Taking a deleted entry out of the model while keeping every total right, so
// the views can follow a delete without reading the drive again.
#pragma once

#include <cstdint>

struct s_flinfo;

// Subtracts the figures of a removed entry from every ancestor of `n`, from
// its parent up to and including the Root.
void SubtractFromAncestors(s_flinfo* n, int64_t occupancy, int64_t size);

// Unlinks a deleted file or empty directory from its parent, after taking its
// size and occupancy off the ancestors and one off the parent's count. False
// when `n` was not in its parent's list (an inconsistent model): the totals
// and count are reduced all the same, since the entry is gone from the disk.
// The node's memory stays in the arena until the model is cleared.
bool RemoveNode(s_flinfo* n);
