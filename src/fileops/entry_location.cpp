#include "fileops/entry_location.h"

#include <algorithm>

#include "model/node.h"

EntryLocation LocationOf(const s_flinfo* n) {
  EntryLocation where;
  for (const s_flinfo* p = n; p != nullptr && p != &Root; p = p->parent) where.names.emplace_back(p->name());
  std::reverse(where.names.begin(), where.names.end());
  where.root = Root.name();
  return where;
}

EntryKind KindOf(const s_flinfo* n) {
  if (IsDir(n)) return EntryKind::Directory;
  if ((n->attr & kAttrSymlink) != 0) return EntryKind::Symlink;
  return EntryKind::File;
}
