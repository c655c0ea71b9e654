/*
 * Tries isatty first, then fstat; a failed fstat counts as unwatched.
 */
#include "platform/watched_output.h"

#include <sys/stat.h>
#include <unistd.h>

bool IsWatchedOutput(int fd) {
  if (isatty(fd) == 1) return true;
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
}
