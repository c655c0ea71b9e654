// One directory listing: getdents64 straight into a per-thread buffer and one
// statx per entry, never following a symbolic link. "." and ".." are not
// entries. A listing holds one descriptor, from Open() to Close() or
// Release(); a thread reads at most one listing at a time (they share its
// buffer). The names handed out may be examined on several threads.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

struct ListedTime {
  int64_t sec = 0;
  uint32_t nsec = 0;
};

// What tells one directory from any other while it exists.
struct DirIdentity {
  uint64_t device = 0;  // as stat's st_dev gives it
  uint64_t inode = 0;
  uint64_t mountId = 0;  // the mount the directory was reached through
};

struct ListedEntry {
  std::string_view name;  // NUL-terminated; valid until the next call of Next()
  bool statOk = false;    // false: only the name and the listing's type are known
  bool isDirectory = false;
  bool isRegular = false;
  bool isSymlink = false;
  bool ownerWritable = false;
  int64_t size = 0;
  int64_t allocated = 0;  // the bytes the file system allocated for it
  uint32_t links = 0;
  DirIdentity id;  // a mount point gives the mounted directory's
  bool hasBirthTime = false;
  ListedTime birthTime, accessTime, writeTime;
};

// A name as the listing gave it.
struct ListedName {
  const char* name;    // NUL-terminated; valid until the listing's next NextNames()
  unsigned char type;  // the listing's DT_ type
};

enum class Examination {
  Examined,
  Vanished,    // gone since it was listed: not an entry
  Unexamined,  // only the name and the listing's type are known
};

enum class OpenResult {
  Opened,
  Vanished,          // nothing there, or not the directory that was listed
  Unreadable,        // no permission, an input/output error
  NoDescriptorLeft,  // EMFILE or ENFILE: may be tried again once some are closed
};

class DirectoryListing {
 public:
  DirectoryListing();
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;
  ~DirectoryListing() { Close(); }

  // Opens the directory `path` (relative to the directory descriptor `atFd`,
  // or AT_FDCWD), never following a symbolic link in its place. With
  // `expected`, a directory of another device or inode, or of another mount
  // where its mount id is not 0, has vanished. The opened directory's
  // identity is put in `found` and the space allocated for it in `allocated`.
  OpenResult Open(int atFd, const char* path, const DirIdentity* expected, DirIdentity* found = nullptr,
                  int64_t* allocated = nullptr);
  int fd() const { return fd_; }
  // The listing's next names, at most `most` (at least 1), in listing order;
  // false at the end (or when the listing cannot be read further).
  bool NextNames(std::vector<ListedName>& names, size_t most);
  // Whether the listing stopped on an error before its end.
  bool ReadFailed() const { return readFailed_; }
  // The descriptor, which the caller closes from now on.
  int Release();
  void Close();

 private:
  bool Refill();
  bool DotIs(uint64_t inode) const;

  int fd_ = -1;
  char* buffer_;
  long filled_ = 0;
  long offset_ = 0;  // of the first record not handed out yet
  bool ended_ = false;
  bool readFailed_ = false;
};

// Examines a name of the listing of `dirFd` into `entry`; safe on several
// threads at once.
Examination ExamineListed(int dirFd, const ListedName& listed, ListedEntry& entry);

// The entry `name` in the directory `dirFd` (a link itself, not its target),
// as Next() gives a listed one; false, with errno, when it cannot be examined.
bool ExamineEntry(int dirFd, const char* name, ListedEntry& entry);

// Test seam: called with the directory's descriptor and each entry's name
// after the name is listed and before the entry is examined, on the thread
// that examines it. Set it only while no listing runs.
void SetListingHook(std::function<void(int dirFd, const char* name)> hook);
