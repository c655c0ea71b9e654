// Telling a terminal or a reading caller from where a desktop launcher puts
// standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "platform/watched_output.h"

namespace {

// Opens one descriptor of each kind (a pseudo-terminal's slave side, a pipe's write end,
// /dev/null, a temporary file and a Unix socket), adds a number that is not open, and asks
// IsWatchedOutput about each; only the first two may answer true.
TEST(WatchedOutput, ATerminalOrAPipeIsWatchedAndNothingElse) {
  int pipeFds[2], pairFds[2], master = -1, slave = -1;
  ASSERT_EQ(pipe(pipeFds), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pairFds), 0);
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const int null = open("/dev/null", O_WRONLY);
  struct Case {
    const char* what;
    int fd;
    bool watched;
  } cases[] = {
      {"a terminal", slave, true},
      {"a pipe", pipeFds[1], true},
      {"/dev/null", null, false},
      {"a log file", fileno(file), false},
      {"the journal's socket", pairFds[0], false},
      {"a closed descriptor", 999, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWatchedOutput(c.fd), c.watched) << c.what;
  for (int fd : {pipeFds[0], pipeFds[1], pairFds[0], pairFds[1], master, slave, null}) close(fd);
  // fclose also closes the descriptor that fileno gave the table, so the loop above leaves it out.
  std::fclose(file);
}

}  // namespace
