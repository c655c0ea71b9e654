#include "platform/remove_entry.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/unique_fd.h"

namespace {

DirectoryIdentity IdentityOf(int fd) {
  struct statx st;
  if (statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_MNT_ID, &st) != 0 || !S_ISDIR(st.stx_mode))
    return {};
  DirectoryIdentity id;
  id.known = true;
  id.device = (static_cast<uint64_t>(st.stx_dev_major) << 32) | st.stx_dev_minor;
  id.inode = st.stx_ino;
  id.mountId = (st.stx_mask & STATX_MNT_ID) != 0 ? st.stx_mnt_id : 0;
  return id;
}

// On the mount of `root`: the same mount where both ids are known, else at
// least the same device.
bool OnMountOf(const DirectoryIdentity& dir, const DirectoryIdentity& root) {
  if (!dir.known || dir.device != root.device) return false;
  return dir.mountId == 0 || root.mountId == 0 || dir.mountId == root.mountId;
}

// A name from a listing is one path component; anything else would make the
// walk go somewhere the model never was.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// File systems whose inode numbers stay with an inode while it exists.
bool KeepsInodeNumbers(int fd) {
  constexpr long kZfsMagic = 0x2FC12FC1;
  struct statfs fs;
  if (fstatfs(fd, &fs) != 0) return false;
  switch (fs.f_type) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case kZfsMagic: return true;
    default: return false;
  }
}

constexpr int kStepFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The directory `name` in `dir`, on the same mount as `root`. openat2 lets
// the kernel refuse a mount crossing; where it is missing (ENOSYS) or
// filtered out (EPERM, as container sandboxes do), the directory opened is
// checked instead.
UniqueFd StepInto(int dir, const std::string& name, const DirectoryIdentity& root) {
  open_how how{};
  how.flags = kStepFlags;
  how.resolve = RESOLVE_NO_XDEV | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  const long fd = syscall(SYS_openat2, dir, name.c_str(), &how, sizeof how);
  if (fd >= 0) return UniqueFd(static_cast<int>(fd));
  if (errno != ENOSYS && errno != EPERM) return UniqueFd(-1);
  UniqueFd next(openat(dir, name.c_str(), kStepFlags));
  if (next.ok() && !OnMountOf(IdentityOf(next.get()), root)) {
    errno = EXDEV;
    return UniqueFd(-1);
  }
  return next;
}

}  // namespace

UniqueFd OpenReadRoot(const EntryLocation& where) {
  if (!where.rootAtRead.known) {
    errno = ESTALE;
    return UniqueFd(-1);
  }
  UniqueFd dir(open(where.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (dir.ok() && IdentityOf(dir.get()) != where.rootAtRead) {
    errno = ESTALE;
    return UniqueFd(-1);
  }
  return dir;
}

UniqueFd OpenParentOfEntry(const EntryLocation& where) {
  if (where.names.empty()) return UniqueFd(-1);
  for (const std::string& name : where.names) {
    if (!IsPlainName(name)) {
      errno = EINVAL;
      return UniqueFd(-1);
    }
  }
  UniqueFd dir = OpenReadRoot(where);
  if (!dir.ok()) return dir;
  for (size_t i = 0; dir.ok() && i + 1 < where.names.size(); ++i) {
    dir = StepInto(dir.get(), where.names[i], where.rootAtRead);
    if (dir.ok() && i < where.inodes.size() && where.inodes[i] != 0 &&
        !SameInodeAsRead(where, i, IdentityOf(dir.get()).inode, dir.get())) {
      errno = ESTALE;
      return UniqueFd(-1);
    }
  }
  return dir;
}

bool SameInodeAsRead(const EntryLocation& where, size_t i, uint64_t inode, int fd) {
  if (i >= where.inodes.size() || where.inodes[i] == 0) return true;
  return static_cast<uint32_t>(inode) == where.inodes[i] || !KeepsInodeNumbers(fd);
}

bool IsKind(mode_t mode, EntryKind kind) {
  switch (kind) {
    case EntryKind::Directory: return S_ISDIR(mode);
    case EntryKind::Symlink: return S_ISLNK(mode);
    case EntryKind::File: return !S_ISDIR(mode) && !S_ISLNK(mode);
  }
  return false;
}

DirectoryIdentity IdentifyDirectory(const std::string& path) {
  const UniqueFd dir(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return dir.ok() ? IdentityOf(dir.get()) : DirectoryIdentity{};
}

bool ReadEntryStatus(const EntryLocation& where, ListedEntry& entry) {
  const UniqueFd parent = OpenParentOfEntry(where);
  if (!parent.ok()) return false;
  struct stat st;
  if (fstatat(parent.get(), where.names.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  entry = {};
  entry.name = where.names.back();
  entry.statOk = true;
  entry.isDirectory = S_ISDIR(st.st_mode);
  entry.isRegular = S_ISREG(st.st_mode);
  entry.isSymlink = S_ISLNK(st.st_mode);
  entry.ownerWritable = (st.st_mode & S_IWUSR) != 0;
  return true;
}

bool AddOwnerWrite(const EntryLocation& where) {
  const UniqueFd parent = OpenParentOfEntry(where);
  if (!parent.ok()) return false;
  const char* name = where.names.back().c_str();
  struct stat st;
  if (fstatat(parent.get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISLNK(st.st_mode) || (st.st_mode & S_IWUSR) != 0) return true;
  // AT_SYMLINK_NOFOLLOW: should the entry turn into a link meanwhile, its
  // target is not touched.
  return fchmodat(parent.get(), name, (st.st_mode & 07777) | S_IWUSR, AT_SYMLINK_NOFOLLOW) == 0;
}

bool RemoveEntry(const EntryLocation& where, EntryKind expected) {
  const UniqueFd parent = OpenParentOfEntry(where);
  if (!parent.ok()) return false;
  const char* name = where.names.back().c_str();
  struct stat st;
  if (fstatat(parent.get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!IsKind(st.st_mode, expected)) return false;
  return unlinkat(parent.get(), name, expected == EntryKind::Directory ? AT_REMOVEDIR : 0) == 0;
}
