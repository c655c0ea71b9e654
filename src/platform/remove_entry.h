// Changing one entry that the model knows, by the bytes of its names. Every
// call walks down from the drive's root one directory at a time without
// following symbolic links, and acts relative to the parent's descriptor, so
// a directory on the way that was swapped for a link cannot redirect it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EntryLocation {
  std::string root;                // the drive's mount point (or the tree's top)
  std::vector<std::string> names;  // from the root's entry down to the entry itself; never empty
};

// What the model says the entry is. A delete acts only on an entry that is
// still of that kind.
enum class EntryKind { File, Directory, Symlink };

// The attribute word of the entry as it is now (read-only, hidden, system,
// directory, archive, link), or -1 when it cannot be read.
int64_t ReadEntryAttributes(const EntryLocation& where);

// Gives the owner write permission, which is what clears read-only. A link
// is left alone (it has no permission of its own).
bool AddOwnerWrite(const EntryLocation& where);

// Unlinks a file or link, or removes an empty directory. Deletes nothing and
// fails when the entry is gone or no longer of the expected kind.
bool RemoveEntry(const EntryLocation& where, EntryKind expected);
