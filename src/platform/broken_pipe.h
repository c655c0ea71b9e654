// A reader that goes away must not end the program.
#pragma once

// Makes a write to a pipe or socket without a reader fail with EPIPE instead
// of killing the process with SIGPIPE, so that the failure is reported and the
// settings are still saved at exit. Called once at program start.
void IgnoreBrokenPipe();
