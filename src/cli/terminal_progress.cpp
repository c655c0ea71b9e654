/*
 * Rewrites one status line in place: a carriage return goes back to its start, the new text covers
 * the old one, and an escape sequence clears what a longer old text leaves behind. Progress()
 * hands the read a callback bound to this object, and the destructor wipes the line if that
 * callback ever wrote one.
 */
#include "cli/terminal_progress.h"

#include <unistd.h>

#include <string>

#include "model/text_format.h"
#include "scan/read_counts.h"

namespace {

constexpr auto kEvery = std::chrono::milliseconds(100);
// Back to the line's start, and everything after the cursor cleared.
constexpr const char* kReturn = "\r";
constexpr const char* kClearRest = "\x1b[K";

}  // namespace

TerminalProgress::TerminalProgress(FILE* out)
    : out_(out), terminal_(isatty(fileno(out)) == 1), start_(std::chrono::steady_clock::now()) {}

TerminalProgress::~TerminalProgress() {
  if (!written_) return;
  std::fputs(kReturn, out_);
  std::fputs(kClearRest, out_);
  std::fflush(out_);
}

ReadProgress TerminalProgress::Progress() {
  ReadProgress progress;
  // Without a terminal the callback stays unset, so written_ stays false and the destructor is
  // silent too.
  if (terminal_) progress.counts = [this](const ReadCounts& counts) { Show(counts); };
  return progress;
}

void TerminalProgress::Show(const ReadCounts& counts) {
  const auto now = std::chrono::steady_clock::now();
  // The first call is shown at once; after it, calls 40 and 90 ms later are dropped and one at 100
  // ms is written.
  if (written_ && now - shown_ < kEvery) return;
  shown_ = now;
  written_ = true;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - start_).count();
  const std::string line = ReadCountsText(counts.entries, counts.bytes, seconds, SystemLocale());
  std::fputs(kReturn, out_);
  std::fputs(line.c_str(), out_);
  std::fputs(kClearRest, out_);
  std::fflush(out_);
}
