// How far a run without a window has read, on one line of a terminal.
#pragma once

#include <chrono>
#include <cstdio>

#include "scan/reader.h"

// Writes the counts of a read to `out` on one line, rewritten in place at
// most ten times a second, when `out` is a terminal; writes nothing at all
// otherwise.
class TerminalProgress {
 public:
  explicit TerminalProgress(FILE* out);
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;
  // Clears the line, if one was written.
  ~TerminalProgress();

  // For the read; lives as long as this object.
  ReadProgress Progress();

 private:
  void Show(const ReadCounts& counts);

  FILE* out_;
  bool terminal_;
  bool written_ = false;
  std::chrono::steady_clock::time_point start_, shown_;
};
