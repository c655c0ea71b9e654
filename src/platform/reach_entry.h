// What stands now where the model has a directory, reached the way every
// change on the disk reaches it (OpenParentOfEntry): from the read's root,
// one name at a time, no link followed, no mount left. A re-read lists only
// what it reaches so, and nothing of another file system is counted in.
#pragma once

#include <string>

#include "platform/dir_listing.h"
#include "platform/remove_entry.h"
#include "platform/unique_fd.h"

enum class ReachedKind {
  Gone,        // not there, a link now, or the way to it is no longer the read's
  Directory,   // a directory on the read's mount: `at` and `name` open it
  MountPoint,  // a directory that another mount now covers
  Other,       // a file or another non-directory
  Failed,      // it could not be examined (no descriptor left, no memory)
};

struct ReachedEntry {
  ReachedKind kind = ReachedKind::Gone;
  UniqueFd at;       // the directory it is in; the root itself for the root
  std::string name;  // its name in `at`: "." for the root
  // What it is now (for a mount point: the mounted directory's root). Its
  // name views `name`, so the struct is filled in place and never moved.
  ListedEntry entry;
  DirIdentity mount;  // the device and mount the read's own directories are on
};

// Fills `out` for `where`; `where.names` empty means the root.
void ReachEntry(const EntryLocation& where, ReachedEntry& out);
