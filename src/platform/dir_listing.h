// One directory listing: getdents64 straight into a per-thread buffer and one
// statx per entry, never following a symbolic link. "." and ".." are not
// entries. A listing holds one descriptor, from construction to Close(); a
// thread keeps at most one listing open at a time (they share its buffer).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

struct ListedTime {
  int64_t sec = 0;
  uint32_t nsec = 0;
};

struct ListedEntry {
  std::string_view name;  // valid until the next call of Next()
  bool statOk = false;    // false: only the name and the listing's type are known
  bool isDirectory = false;
  bool isRegular = false;
  bool isSymlink = false;
  bool ownerWritable = false;
  int64_t size = 0;
  uint64_t device = 0;  // the file system that holds the entry (see DeviceOf)
  bool hasBirthTime = false;
  ListedTime birthTime, accessTime, writeTime;
};

class DirectoryListing {
 public:
  // Opens the directory at `path` (NUL-terminated, absolute). A directory that
  // cannot be opened simply lists nothing.
  explicit DirectoryListing(const char* path);
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;
  ~DirectoryListing() { Close(); }

  bool IsOpen() const { return fd_ >= 0; }
  // The next entry, or false at the end (or when the listing cannot be read
  // further). Entries that vanished before they could be examined are skipped.
  bool Next(ListedEntry& entry);
  void Close();

 private:
  bool Refill();

  int fd_ = -1;
  char* buffer_;
  long filled_ = 0;
  long offset_ = 0;
};

// The device of the directory at `path` as ListedEntry::device gives it;
// false when it cannot be examined.
bool DeviceOf(const char* path, uint64_t& device);

// Test seam: called with the directory's descriptor and each entry's name
// after the name is listed and before the entry is examined. Set it only
// while no listing runs.
void SetListingHook(std::function<void(int dirFd, const char* name)> hook);
