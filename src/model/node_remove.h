// Taking a deleted entry out of the model while keeping every total right, so
// the views can follow a delete without reading the drive again.
#pragma once

#include "model/hard_links.h"

// The delete command's removal of one file or directory: RemoveSubtree.
inline bool RemoveNode(s_flinfo* n) { return RemoveSubtree(n); }
