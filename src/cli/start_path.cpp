/*
 * Resolves the path first and checks the result with stat afterwards, so `resolved` is already set
 * when ENOTDIR comes back.
 */
#include "cli/start_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

int ResolveStartPath(const std::string& path, std::string& resolved) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return errno != 0 ? errno : ENOENT;
  resolved = real;
  std::free(real);
  struct stat st;
  if (stat(resolved.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  return 0;
}
