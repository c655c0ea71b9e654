// The counts a run without a window writes to a terminal, and to nothing
// else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli/terminal_progress.h"
#include "model/text_format.h"
#include "scan/read_counts.h"

namespace {

// Collects output until read returns 0 or fails. On the master side of a terminal the end shows as
// an error, not as 0, so both have to end the loop.
std::string Drain(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  return text;
}

TEST(TerminalProgress, OneLineRewrittenInPlaceAndClearedAtTheEnd) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) GTEST_SKIP() << "no terminal to be had";
  FILE* out = fdopen(slave, "w");
  ASSERT_NE(out, nullptr);
  {
    TerminalProgress terminal(out);
    const ReadProgress progress = terminal.Progress();
    ASSERT_TRUE(progress.counts);
    EXPECT_FALSE(progress.update) << "no path on a terminal";
    progress.counts({12345, 1234567890});
  }
  std::fclose(out);
  // Without this, a read on an empty terminal could wait forever instead of ending Drain.
  fcntl(master, F_SETFL, O_NONBLOCK);
  const std::string written = Drain(master);
  close(master);
  const std::string first = ReadCountsText(12345, 1234567890, 0, SystemLocale());
  // The counts are written after a carriage return and the rest of the line is erased; the final
  // return and erase come from the destructor, which ran before the stream was closed.
  EXPECT_EQ(written, "\r" + first + "\x1b[K\r\x1b[K");
}

TEST(TerminalProgress, NothingWhereTheOutputIsNoTerminal) {
  FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  {
    TerminalProgress terminal(out);
    EXPECT_FALSE(terminal.Progress().counts);
  }
  EXPECT_EQ(std::ftell(out), 0L);
  std::fclose(out);
}

}  // namespace
