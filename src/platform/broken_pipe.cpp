/*
 * Sets the disposition for the whole process, all threads included.
 */
#include "platform/broken_pipe.h"

#include <csignal>

void IgnoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }
