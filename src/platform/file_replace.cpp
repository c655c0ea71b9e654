#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now and says whether the close succeeded: a delayed write error
  // of some file systems shows only here.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAllAt(int fd, const char* data, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool OutOfSpace(int error) { return error == ENOSPC || error == EDQUOT; }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file that a save lands in: the end of a chain of symbolic links (a
// dangling one included), so that the links survive the rename.
bool ResolveTarget(const std::string& path, std::string& target) {
  target = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::vector<char> link(static_cast<size_t>(st.st_size) + 2);
    const ssize_t n = readlink(target.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<size_t>(n) >= link.size()) return false;
    const std::string next(link.data(), static_cast<size_t>(n));
    if (next.empty()) return false;
    target = next.front() == '/' ? next : FolderOf(target) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

void SyncFolder(const std::string& folder) {
  const Fd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.ok()) fsync(fd.get());
}

// Space for `size` bytes from offset 0, without changing the file's length.
// Where the file system cannot reserve it, the part beyond the old end is
// written first and cut off again when it does not fit.
bool SecureSpace(int fd, const std::string& padded, off_t oldSize) {
  const off_t size = static_cast<off_t>(padded.size());
  if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0) return true;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
  if (size <= oldSize) return true;
  if (WriteAllAt(fd, padded.data() + oldSize, padded.size() - static_cast<size_t>(oldSize), oldSize))
    return true;
  const int saved = errno;
  // Should even this fail, the old content still stands whole before oldSize.
  [[maybe_unused]] const int cut = ftruncate(fd, oldSize);
  errno = saved;
  return false;
}

// The text of an in-place rewrite over `old`. A write that is stopped stops
// between two pages of the page cache, leaving the new text before some page
// boundary and the old one after it, so no new line may cross a boundary
// and the new text must meet the old one cleanly at each: where an old line
// starts at the boundary, a new line ends before it; where the boundary cuts
// an old line, the new text ends in ';', which makes that line's rest a
// comment, and goes on with a newline. Padding is ';' lines (which the
// settings file drops when it is read), blank lines after the end of the new
// text, and at worst a space at the end of a line. A line longer than a page
// cannot be helped.
std::string InPlaceText(const std::string& bytes, const std::string& old, size_t page) {
  const auto oldLineStartsAt = [&](size_t b) { return b >= old.size() || old[b - 1] == '\n'; };
  const auto padTo = [&](std::string& out, size_t b) {
    const size_t k = b - out.size();
    if (!oldLineStartsAt(b)) {
      out.append(k, ';');
      out += '\n';
    } else if (k == 1) {
      out.insert(out.size() - 1, 1, ' ');
    } else {
      out.append(k - 1, ';');
      out += '\n';
    }
  };
  std::string out;
  out.reserve(old.size() > bytes.size() ? old.size() : bytes.size() + bytes.size() / 8);
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t newline = bytes.find('\n', i);
    const size_t end = newline == std::string::npos ? bytes.size() : newline + 1;
    const size_t length = end - i, pos = out.size(), boundary = (pos / page + 1) * page;
    const bool fits = pos + length < boundary || (pos + length == boundary && oldLineStartsAt(boundary));
    if (!fits && length + 2 <= page && pos > 0 && out.back() == '\n') {
      padTo(out, boundary);
      continue;
    }
    out.append(bytes, i, length);
    i = end;
  }
  while (out.size() < old.size()) {
    const size_t boundary = (out.size() / page + 1) * page;
    if (boundary >= old.size()) {
      out.append(old.size() - out.size(), '\n');
    } else if (oldLineStartsAt(boundary)) {
      out.append(boundary - out.size(), '\n');
    } else {
      out.append(boundary - 1 - out.size(), '\n');
      out += ";\n";
    }
  }
  return out;
}

// What of `size` bytes from offset 0 could be read; a short read leaves
// only the in-place layout less careful.
void ReadAllAt(int fd, std::string& bytes, size_t size) {
  bytes.resize(size);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
}

// One write at offset 0 and no truncation, laid out by InPlaceText, so
// whatever stops it leaves every old line either whole or replaced by a whole
// new one or a comment.
bool RewriteInPlace(const std::string& target, const std::string& bytes) {
  Fd fd(open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (!fd.ok()) return false;
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return false;
  }
  std::string old;
  ReadAllAt(fd.get(), old, static_cast<size_t>(st.st_size));
  const long page = sysconf(_SC_PAGESIZE);
  std::string padded = InPlaceText(bytes, old, page > 0 ? static_cast<size_t>(page) : 4096);
  if (static_cast<off_t>(padded.size()) < st.st_size)
    padded.append(static_cast<size_t>(st.st_size) - padded.size(), '\n');
  const bool ok = SecureSpace(fd.get(), padded, st.st_size) &&
                  WriteAllAt(fd.get(), padded.data(), padded.size(), 0) && fsync(fd.get()) == 0;
  const int saved = errno;
  const bool closed = fd.Close();
  if (!ok) errno = saved;
  return ok && closed;
}

// Unavailable: no new file can be made or filled in the folder (no write
// permission there, no space), which leaves the rewrite in place.
enum class NewFile { Stored, Unavailable, Failed };

bool FillNewFile(Fd& fd, const std::string& bytes, mode_t mode) {
  // fchmod, because the mode given at creation went through the umask.
  return fchmod(fd.get(), mode) == 0 && WriteAllAt(fd.get(), bytes.data(), bytes.size(), 0) &&
         fsync(fd.get()) == 0;
}

NewFile Failure() { return OutOfSpace(errno) ? NewFile::Unavailable : NewFile::Failed; }

bool LinkUnnamed(int fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  // Without /proc; works for a privileged caller only.
  return errno == ENOENT && linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

bool RenameOrRemove(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) == 0) return true;
  const int saved = errno;
  unlink(from.c_str());
  errno = saved;
  return false;
}

// An unnamed file, linked as TARGET.new (replacing one that an interrupted
// save left) and renamed over the target.
NewFile ReplaceThroughUnnamed(int fd, const std::string& target, const std::string& bytes, mode_t mode) {
  Fd file(fd);
  if (!FillNewFile(file, bytes, mode)) return Failure();
  const std::string linked = target + ".new";
  if (unlink(linked.c_str()) != 0 && errno != ENOENT) return NewFile::Failed;
  if (!LinkUnnamed(file.get(), linked)) return Failure();
  if (!file.Close()) {
    const int saved = errno;
    unlink(linked.c_str());
    errno = saved;
    return Failure();
  }
  return RenameOrRemove(linked, target) ? NewFile::Stored : NewFile::Failed;
}

// Where the file system has no unnamed files: a named one under the same
// name TARGET.new, so that a crash leaves no other name either.
NewFile ReplaceThroughNamed(const std::string& target, const std::string& bytes, mode_t mode) {
  const std::string temp = target + ".new";
  if (unlink(temp.c_str()) != 0 && errno != ENOENT) return NewFile::Failed;
  Fd file(open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.ok()) return errno == EEXIST ? NewFile::Failed : NewFile::Unavailable;
  const bool ok = FillNewFile(file, bytes, mode);
  const int saved = errno;
  const bool closed = file.Close();
  if (!ok || !closed) {
    if (!ok) errno = saved;
    const NewFile failure = Failure();
    unlink(temp.c_str());
    return failure;
  }
  return RenameOrRemove(temp, target) ? NewFile::Stored : NewFile::Failed;
}

mode_t DefaultMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

FileReadResult ReadWholeFile(const std::string& path, std::string& bytes, size_t maxBytes) {
  bytes.clear();
  const Fd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.ok()) return errno == ENOENT ? FileReadResult::Missing : FileReadResult::Error;
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return FileReadResult::Error;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return FileReadResult::Error;
  }
  char buffer[16384];
  for (;;) {
    const ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n == 0) return FileReadResult::Ok;
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // The size is checked as the bytes come, because the file may grow.
    if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
      errno = EFBIG;
      break;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  bytes.clear();
  return FileReadResult::Error;
}

bool ReplaceFileContents(const std::string& path, const std::string& bytes) {
  std::string target;
  if (!ResolveTarget(path, target)) return false;
  struct stat old;
  const bool exists = lstat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return false;
  if (exists && !S_ISREG(old.st_mode)) {
    errno = EINVAL;
    return false;
  }
  // A file its owner made read-only stays as it is, whoever runs the program.
  if (exists && (old.st_mode & S_IWUSR) == 0) {
    errno = EACCES;
    return false;
  }
  const mode_t mode = exists ? old.st_mode & 07777 : DefaultMode();
  const std::string folder = FolderOf(target);

  const int unnamed = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  const NewFile result = unnamed >= 0 ? ReplaceThroughUnnamed(unnamed, target, bytes, mode)
                                      : ReplaceThroughNamed(target, bytes, mode);
  switch (result) {
    case NewFile::Stored: SyncFolder(folder); return true;
    case NewFile::Failed: return false;
    case NewFile::Unavailable: break;
  }
  return exists && RewriteInPlace(target, bytes);
}
