// What counts as a file when the files below a directory are listed, ranked
// or grouped: every entry that is not a directory (a symbolic link with its
// own size), and a file with several hard links once, under the first of its
// names met in the tree's order (a depth-first pre-order walk).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/node.h"

// Tells whether a hard-linked node is the first of its inode met since this
// was made; every other node is always a first. Made from the link table as
// it stands: make one per walk, and none across a change of the model.
class LinkOnce {
 public:
  LinkOnce();
  bool First(const s_flinfo* n);

 private:
  // (node, index of its inode), sorted by node.
  std::vector<std::pair<const s_flinfo*, uint32_t>> inodeOf_;
  std::vector<bool> seen_;
};

// Calls visit(file) for every file below `top` in the tree's order, each
// hard-linked inode once. Nothing for a `top` that is not a directory.
template <class Visit>
void ForEachFile(const s_flinfo* top, Visit&& visit) {
  LinkOnce links;
  for (const s_flinfo* n = NextInSubtree(top, top); n != nullptr; n = NextInSubtree(n, top)) {
    if (IsDir(n)) continue;
    if ((n->attr & kAttrHardLink) != 0 && !links.First(n)) continue;
    visit(n);
  }
}

// The first node after n's subtree in a pre-order walk of `top`'s, or none.
const s_flinfo* NextAfterSubtree(const s_flinfo* n, const s_flinfo* top);

// n's path below `top` ("sub/file"; empty for top itself), as bytes.
std::string PathBelow(const s_flinfo* n, const s_flinfo* top);
