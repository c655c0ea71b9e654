// Changing one entry that the model knows, by the bytes of its names. Every
// call first checks that the drive's root is still the directory that was
// read, then walks down from it one directory at a time without following
// symbolic links, without leaving the mount that was read and, where the
// model kept them, meeting the directories it read, and acts relative to the
// parent's descriptor: a directory on the way that was swapped for a link or
// another directory, a file system mounted over a folder (a bind mount of
// the same one included) or a drive unmounted since the read cannot redirect
// it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dir_listing.h"
#include "platform/unique_fd.h"

// A directory as it was found: its device and inode, and the mount it was
// reached through.
struct DirectoryIdentity {
  bool known = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t mountId = 0;  // 0 where the kernel does not tell it
  friend bool operator==(const DirectoryIdentity&, const DirectoryIdentity&) = default;
};

// The directory at `path` as it is now (links on the path followed); not
// known when it is no directory or cannot be examined.
DirectoryIdentity IdentifyDirectory(const std::string& path);

struct EntryLocation {
  std::string root;                // the drive's mount point (or the tree's top)
  std::vector<std::string> names;  // from the root's entry down to the entry itself; never empty
  DirectoryIdentity rootAtRead{};  // the root when the tree was read; nothing is done without it
  // For each of `names` that was a directory at the read, the low 32 bits of
  // its inode number then; 0 (or missing) where nothing is checked.
  std::vector<uint32_t> inodes{};
};

// Whether `inode`, found now at where.names[i], is the directory the read
// found there: true where no inode was kept for it, or where the file system
// of `fd` is not one known to keep an inode's number while the inode exists
// (FAT and many FUSE file systems number an inode anew each time it is
// loaded, so a mismatch there would say nothing).
bool SameInodeAsRead(const EntryLocation& where, size_t i, uint64_t inode, int fd);

// The root (O_PATH), if it is still the one that was read (else ESTALE).
UniqueFd OpenReadRoot(const EntryLocation& where);

// The directory that holds the entry (O_PATH), reached as told at the top;
// not ok when the root is not the one that was read, a name is not one
// plain component, or a step fails, would leave the mount or meets another
// directory than the read's (SameInodeAsRead; errno ESTALE).
UniqueFd OpenParentOfEntry(const EntryLocation& where);

// What the model says the entry is. A delete acts only on an entry that is
// still of that kind.
enum class EntryKind { File, Directory, Symlink };

// Whether an lstat mode is of that kind (anything but a directory or a link
// counts as a file).
bool IsKind(mode_t mode, EntryKind kind);

// The entry as it is now, as a listing gives it: its name (a view of the
// last of `where.names`), kind and owner write permission. False when it
// cannot be reached or examined.
bool ReadEntryStatus(const EntryLocation& where, ListedEntry& entry);

// Gives the owner write permission, which is what clears read-only. A link
// is left alone (it has no permission of its own).
bool AddOwnerWrite(const EntryLocation& where);

// Unlinks a file or link, or removes an empty directory. Deletes nothing and
// fails when the entry is gone or no longer of the expected kind.
bool RemoveEntry(const EntryLocation& where, EntryKind expected);
