#include "platform/remove_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/node.h"

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) close(fd_);
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

// A name from a listing is one path component; anything else would make the
// walk go somewhere the model never was.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// The directory that holds the entry, reached without following any link
// below the root.
Fd OpenParent(const EntryLocation& where) {
  if (where.names.empty()) return Fd(-1);
  for (const std::string& name : where.names)
    if (!IsPlainName(name)) return Fd(-1);
  Fd dir(open(where.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (size_t i = 0; dir.ok() && i + 1 < where.names.size(); ++i)
    dir = Fd(openat(dir.get(), where.names[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  return dir;
}

uint32_t AttributesOf(const struct stat& st, const std::string& name) {
  uint32_t attr = 0;
  if (S_ISDIR(st.st_mode)) {
    attr |= kAttrDirectory;
  } else if (S_ISREG(st.st_mode)) {
    attr |= kAttrArchive;
  } else if (S_ISLNK(st.st_mode)) {
    attr |= kAttrSymlink;
  } else {
    attr |= kAttrSystem;
  }
  if ((st.st_mode & S_IWUSR) == 0) attr |= kAttrReadOnly;
  if (name.front() == '.') attr |= kAttrHidden;
  return attr;
}

bool IsKind(mode_t mode, EntryKind kind) {
  switch (kind) {
    case EntryKind::Directory: return S_ISDIR(mode);
    case EntryKind::Symlink: return S_ISLNK(mode);
    case EntryKind::File: return !S_ISDIR(mode) && !S_ISLNK(mode);
  }
  return false;
}

}  // namespace

int64_t ReadEntryAttributes(const EntryLocation& where) {
  const Fd parent = OpenParent(where);
  if (!parent.ok()) return -1;
  struct stat st;
  if (fstatat(parent.get(), where.names.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  return AttributesOf(st, where.names.back());
}

bool AddOwnerWrite(const EntryLocation& where) {
  const Fd parent = OpenParent(where);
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
  const Fd parent = OpenParent(where);
  if (!parent.ok()) return false;
  const char* name = where.names.back().c_str();
  struct stat st;
  if (fstatat(parent.get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!IsKind(st.st_mode, expected)) return false;
  return unlinkat(parent.get(), name, expected == EntryKind::Directory ? AT_REMOVEDIR : 0) == 0;
}
