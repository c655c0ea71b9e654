// Matching the entries of two reads of one tree by their path below the
// root, as bytes: an earlier read (an export loaded apart) and the present
// one. The roots match whatever their names (a folder read then, an import
// now).
#pragma once

#include <functional>

struct s_flinfo;

// One path of either read: both nodes where it is in both, else the one
// read's node and none.
struct EntryPair {
  const s_flinfo* earlier = nullptr;
  const s_flinfo* present = nullptr;
};

// Calls `visit` once for every path below `top` (a directory of each read,
// either may be missing) in the two trees, `top` first and every directory's
// pair before those of its entries. Entries of one
// directory with the same name (an import can hold them) match in the order
// they are listed. An entry replaced by another kind is one pair; below it
// the entries of each side have no partner. Walks without recursion.
void ForEachEntryPair(const EntryPair& top, const std::function<void(const EntryPair&)>& visit);
