/*
 * Turns a model node into the names, root and kind that the disk operations take, and reads an
 * entry's present attributes through such a location.
 */
#include "fileops/entry_location.h"

#include <algorithm>

#include "model/node.h"
#include "scan/read_root.h"
#include "scan/reader.h"

EntryLocation LocationOf(const s_flinfo* n) {
  EntryLocation where;
  // Climbing from the entry up to the Root yields c, b, a for a/b/c, hence the reversal below.
  for (const s_flinfo* p = n; p != nullptr && p != &Root; p = p->parent) where.names.emplace_back(p->name());
  std::reverse(where.names.begin(), where.names.end());
  where.root = Root.name();
  where.rootAtRead = ReadRootIdentity(where.root);
  return where;
}

EntryKind KindOf(const s_flinfo* n) {
  if (IsDir(n)) return EntryKind::Directory;
  if ((n->attr & kAttrSymlink) != 0) return EntryKind::Symlink;
  return EntryKind::File;
}

int64_t ReadEntryAttributes(const EntryLocation& where) {
  ListedEntry entry;
  return ReadEntryStatus(where, entry) ? static_cast<int64_t>(EntryAttributes(entry)) : -1;
}
