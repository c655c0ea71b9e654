// Small real file-system fixtures for the reader's tests.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/node.h"

// A fresh folder under /tmp, world-traversable so that a child process that
// dropped its privileges can read it; removed with everything in it.
class ScanTempDir {
 public:
  ScanTempDir() {
    char pattern[] = "/tmp/moltaru-scan-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made != nullptr) path_ = made;
    if (!path_.empty()) chmod(path_.c_str(), 0755);
  }
  ~ScanTempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A tmpfs mounted for the test's lifetime; ok() is false where mounting is
// not allowed (the caller then skips).
class ScanTmpfs {
 public:
  explicit ScanTmpfs(const std::string& at) : at_(at) {
    mkdir(at_.c_str(), 0755);
    mounted_ = mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=256m,mode=0755") == 0;
  }
  ~ScanTmpfs() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  bool ok() const { return mounted_; }

 private:
  std::string at_;
  bool mounted_ = false;
};

inline void MakeDir(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

// A file of `size` bytes; sparse, so that huge sizes cost no disk.
inline void MakeFile(const std::string& path, off_t size = 0) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(ftruncate(fd, size), 0) << path;
  close(fd);
}

// A file of `size` bytes, every one written, so that it is all allocated.
inline void WriteFile(const std::string& path, size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  const std::string bytes(size, 'x');
  ASSERT_EQ(write(fd, bytes.data(), size), static_cast<ssize_t>(size)) << path;
  close(fd);
}

// A directory node outside the Root to read into; freed by ClearModel.
inline s_flinfo* NewDirNode(const char* name = "top") {
  s_flinfo* dir = NewNode(ModelArena(), name, true);
  dir->attr = kAttrDirectory;
  return dir;
}

inline s_flinfo* FindChild(const s_flinfo* dir, std::string_view name) {
  for (s_flinfo* c = dir->child(); c != nullptr; c = c->next)
    if (c->name() == name) return c;
  return nullptr;
}
