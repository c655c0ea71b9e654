// The names a re-read does not see of the files it finds with more than one
// link: a file read earlier with one link has no place in the link table, so
// a second name that appears later would count its bytes twice.
#pragma once

#include <vector>

#include "model/hard_links.h"

struct s_flinfo;

// For each inode of `links` (a re-read's new nodes, not yet in the model)
// that the link table does not know, that has more links than `links` names
// and that weighs something (a size or space), looks among the model's files
// of the same size and write time outside `replaced` (the subtree the new
// nodes replace; nullptr for none) for its other names: each one examined
// once on the disk, reached from the read's root as every change is, and
// appended to `links` when it is the same inode. The search ends once every
// missing name is found. Nothing changes in the model. A file written to
// between the two reads no longer looks as its other names did, and counts
// apart from them, as its figures differ anyway until those are read again.
void AddOtherNames(std::vector<LinkedNode>& links, const s_flinfo* replaced);
