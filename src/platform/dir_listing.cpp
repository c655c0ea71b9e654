#include "platform/dir_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/linux_dirent.h"

namespace {

// As readdir's: a larger one saves a few calls on huge directories only, and
// every worker that lists one keeps the larger buffer resident.
constexpr long kBufferBytes = 32 * 1024;
// Records are read in place through a linux_dirent64 pointer, so the buffer needs that type's
// alignment.
alignas(linux_dirent64) thread_local char listingBuffer[kBufferBytes];

std::function<void(int, const char*)> listingHook;

// The mount id (Linux 5.8 and later) tells a mount point from a plain
// directory without the mount table: a mount point's entry is reached
// through the mount on it.
constexpr unsigned kStatxMask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME |
                                STATX_BTIME | STATX_INO | STATX_NLINK | STATX_BLOCKS | STATX_MNT_ID;
// Examining an entry does not set off an automount at it.
constexpr int kStatxFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_SYNC_AS_STAT;

// The device number as stat's st_dev gives it, which is what an export
// names and what ncdu compares.
DirIdentity IdentityOf(const struct statx& st) {
  return {makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino, st.stx_mnt_id};
}

ListedTime TimeOf(const statx_timestamp& t) { return {t.tv_sec, t.tv_nsec}; }

// What a listing keeps of an entry that could be examined: every field but
// the name.
void FillEntry(const struct statx& st, ListedEntry& entry) {
  const mode_t mode = st.stx_mode;
  entry.statOk = true;
  entry.isDirectory = S_ISDIR(mode);
  entry.isRegular = S_ISREG(mode);
  entry.isSymlink = S_ISLNK(mode);
  entry.ownerWritable = (mode & S_IWUSR) != 0;
  entry.size = static_cast<int64_t>(st.stx_size);
  entry.allocated = static_cast<int64_t>(st.stx_blocks) * 512;
  entry.links = st.stx_nlink;
  entry.id = IdentityOf(st);
  // Exactly 0 s 0 ns is the file system's "not recorded", not 1970.
  entry.hasBirthTime =
      (st.stx_mask & STATX_BTIME) != 0 && (st.stx_btime.tv_sec != 0 || st.stx_btime.tv_nsec != 0);
  entry.birthTime = entry.hasBirthTime ? TimeOf(st.stx_btime) : ListedTime{};
  entry.accessTime = TimeOf(st.stx_atime);
  entry.writeTime = TimeOf(st.stx_mtime);
}

OpenResult FailureOf(int error) {
  switch (error) {
    case EMFILE:
    case ENFILE: return OpenResult::NoDescriptorLeft;
    // ELOOP: a symbolic link now stands where the directory was listed.
    case ENOENT:
    case ENOTDIR:
    case ELOOP: return OpenResult::Vanished;
    default: return OpenResult::Unreadable;
  }
}

}  // namespace

DirectoryListing::DirectoryListing() : buffer_(listingBuffer) {}

OpenResult DirectoryListing::Open(int atFd, const char* path, const DirIdentity* expected, DirIdentity* found,
                                  int64_t* allocated) {
  Close();
  filled_ = offset_ = 0;
  ended_ = readFailed_ = false;
  const int fd = openat(atFd, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FailureOf(errno);
  fd_ = fd;
  // A directory's "." names its own inode, so the first buffer-full, read
  // anyway, spares a statx of every directory entered. Only for a name in
  // the directory it was listed in: there another device could only be a
  // mount made since, while a longer path may now pass through a symbolic
  // link to another file system.
  const bool inListedDirectory = std::strchr(path, '/') == nullptr;
  if (expected != nullptr && expected->mountId == 0 && found == nullptr && allocated == nullptr &&
      inListedDirectory && Refill() && DotIs(expected->inode))
    return OpenResult::Opened;
  struct statx st;
  if (statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_MNT_ID | STATX_BLOCKS, &st) != 0) {
    Close();
    return OpenResult::Unreadable;
  }
  const DirIdentity id = IdentityOf(st);
  if (expected != nullptr && (id.device != expected->device || id.inode != expected->inode ||
                              (expected->mountId != 0 && id.mountId != expected->mountId))) {
    Close();
    return OpenResult::Vanished;
  }
  if (found != nullptr) *found = id;
  if (allocated != nullptr) *allocated = static_cast<int64_t>(st.stx_blocks) * 512;
  return OpenResult::Opened;
}

// With fd_ back at -1, the destructor leaves the descriptor open and Next() returns false.
int DirectoryListing::Release() { return std::exchange(fd_, -1); }

void DirectoryListing::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool DirectoryListing::Refill() {
  long n;
  do {
    n = syscall(SYS_getdents64, fd_, buffer_, kBufferBytes);
  } while (n < 0 && errno == EINTR);
  // A directory removed while it is listed simply ends.
  if (n < 0 && errno != ENOENT) readFailed_ = true;
  ended_ = n <= 0;
  filled_ = n > 0 ? n : 0;
  offset_ = 0;
  return !ended_;
}

bool DirectoryListing::DotIs(uint64_t inode) const {
  for (long offset = 0; offset < filled_;) {
    const auto* d = reinterpret_cast<const linux_dirent64*>(buffer_ + offset);
    offset += d->d_reclen;
    if (d->d_name[0] == '.' && d->d_name[1] == '\0') return d->d_ino == inode;
  }
  return false;
}

bool DirectoryListing::NextNames(std::vector<ListedName>& names, size_t most) {
  names.clear();
  if (fd_ < 0) return false;
  while (names.empty()) {
    if (offset_ >= filled_ && (ended_ || !Refill())) return false;
    while (offset_ < filled_ && names.size() < most) {
      const auto* d = reinterpret_cast<const linux_dirent64*>(buffer_ + offset_);
      offset_ += d->d_reclen;
      const char* name = d->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      names.push_back({name, d->d_type});
    }
  }
  return true;
}

Examination ExamineListed(int dirFd, const ListedName& listed, ListedEntry& entry) {
  if (listingHook) listingHook(dirFd, listed.name);
  struct statx st;
  if (statx(dirFd, listed.name, kStatxFlags, kStatxMask, &st) == 0) {
    entry.name = std::string_view(listed.name);
    FillEntry(st, entry);
    return Examination::Examined;
  }
  if (errno == ENOENT) return Examination::Vanished;
  entry = ListedEntry{};
  entry.name = std::string_view(listed.name);
  entry.isDirectory = listed.type == DT_DIR;
  entry.isRegular = listed.type == DT_REG;
  entry.isSymlink = listed.type == DT_LNK;
  entry.ownerWritable = true;
  return Examination::Unexamined;
}

bool ExamineEntry(int dirFd, const char* name, ListedEntry& entry) {
  struct statx st;
  if (statx(dirFd, name, kStatxFlags, kStatxMask, &st) != 0) return false;
  entry = ListedEntry{};
  entry.name = std::string_view(name);
  FillEntry(st, entry);
  return true;
}

void SetListingHook(std::function<void(int dirFd, const char* name)> hook) { listingHook = std::move(hook); }
