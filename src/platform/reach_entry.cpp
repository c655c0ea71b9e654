/*
 * Opens the directory holding the entry, examines it and then the entry through that one
 * descriptor, and classifies the entry by comparing the two. A shortage of descriptors or memory
 * gives Failed, so it never passes for a vanished entry.
 */
#include "platform/reach_entry.h"

#include <cerrno>

namespace {

// Running out of descriptors or memory says nothing about the entry.
bool SaysNothing(int error) { return error == EMFILE || error == ENFILE || error == ENOMEM; }

ReachedKind KindOf(const ListedEntry& e, const DirIdentity& mount) {
  if (e.isSymlink) return ReachedKind::Gone;
  if (!e.isDirectory) return ReachedKind::Other;
  // A bind mount of the same file system has the same device, so only the mount id tells it apart.
  return e.id.device == mount.device && e.id.mountId == mount.mountId ? ReachedKind::Directory
                                                                      : ReachedKind::MountPoint;
}

}  // namespace

void ReachEntry(const EntryLocation& where, ReachedEntry& out) {
  out.kind = ReachedKind::Gone;
  out.at = where.names.empty() ? OpenReadRoot(where) : OpenParentOfEntry(where);
  if (!out.at.ok()) {
    // Other errors keep Gone, such as ESTALE for a changed root.
    if (SaysNothing(errno)) out.kind = ReachedKind::Failed;
    return;
  }
  out.name = where.names.empty() ? std::string(".") : where.names.back();
  ListedEntry here;
  if (!ExamineEntry(out.at.get(), ".", here)) {
    out.kind = ReachedKind::Failed;
    return;
  }
  // For the root, "." is examined twice, so its identity matches itself.
  out.mount = here.id;
  if (!ExamineEntry(out.at.get(), out.name.c_str(), out.entry)) {
    out.kind = errno == ENOENT || errno == ENOTDIR ? ReachedKind::Gone : ReachedKind::Failed;
    return;
  }
  out.kind = KindOf(out.entry, out.mount);
  // Another directory of the same name is not the one the model holds.
  if (out.kind == ReachedKind::Directory && !where.names.empty() &&
      !SameInodeAsRead(where, where.names.size() - 1, out.entry.id.inode, out.at.get()))
    out.kind = ReachedKind::Gone;
}
