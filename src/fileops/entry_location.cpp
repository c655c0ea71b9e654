/*
 * Turns a model node into the names and inodes leading to it from the read's root, and tells the
 * entry's kind and present attributes.
 */
#include "fileops/entry_location.h"

#include <algorithm>

#include "model/node.h"
#include "scan/read_root.h"
#include "scan/reader.h"

EntryLocation LocationOf(const s_flinfo* n) {
  EntryLocation where;
  // The Root itself is left out, so passing it gives empty lists.
  for (const s_flinfo* p = n; p != nullptr && p != &Root; p = p->parent) {
    where.names.emplace_back(p->name());
    // A mount point's inode is the mounted root's, and no way leads through it.
    where.inodes.push_back((p->attr & kAttrOtherFileSystem) != 0 ? 0 : p->dirInode());
  }
  // The walk collects c, b, a; both lists are turned alike so each name keeps its inode's index.
  std::reverse(where.names.begin(), where.names.end());
  std::reverse(where.inodes.begin(), where.inodes.end());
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
