// Whether anyone sees what the program writes on a descriptor: a terminal,
// or a pipe that the caller reads. A program started from a desktop launcher
// writes standard error to /dev/null, a log file or the journal's socket,
// where nobody sees a message when it is written.
#pragma once

bool IsWatchedOutput(int fd);
