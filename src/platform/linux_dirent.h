// The record that the getdents64 system call fills; glibc declares no type
// for it.
#pragma once

#include <cstdint>

struct linux_dirent64 {
  uint64_t d_ino;
  int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[1];
};
