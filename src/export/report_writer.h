// The text report of a directory tree: one block per directory or one line
// per entry with its full path, each as plain columns or as CSV. Sizes,
// dates, order and filter follow the current Options exactly as the views
// show them. Names are written as the bytes the file system gave.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/text_format.h"

struct s_flinfo;

// Writes the layouts chosen by SaveTextOptions to one open stream. Walks the
// tree without recursion, so the depth of a tree costs no stack. Lines are
// gathered into large blocks before they reach the stream; every public call
// has passed all of its lines on when it returns.
class ReportWriter {
 public:
  ReportWriter(std::ostream& out, const LocaleFormat& locale) : out_(out), locale_(locale) {}

  // Header for `node`, an empty line, then the body in the layout of
  // SaveTextOptions.FORMAT.
  void WriteReport(const s_flinfo* node, bool recurse);
  void WriteDirectoryBlock(const s_flinfo* directory, bool recurse);
  void WriteFullPathList(const s_flinfo* directory, bool recurse);
  void WriteEntryLine(const s_flinfo* node);
  // Empty without a time; the date, and the time unless it is 0:00:00.
  std::string EntryDateText(const s_flinfo* node);
  // Appends `text` and CR LF. Throws ReportIoError when the stream fails.
  void WriteTextLine(std::string_view text);

 private:
  void AddDirectoryBlocks(const s_flinfo* directory, bool recurse);
  void AddFullPathList(const s_flinfo* directory, bool recurse);
  // One entry's line naming it `name`: its full path, or its name alone.
  void AddEntryLine(const s_flinfo* node, std::string_view name, bool fullPath);
  void AddDateText(const s_flinfo* node);
  void AddSize(const s_flinfo* node);
  // Ends the line, passing the block on once it is large.
  void EndLine();
  // Passes every gathered byte on. Throws ReportIoError when the stream fails.
  void Flush();

  std::ostream& out_;
  const LocaleFormat& locale_;
  std::string block_;
  // Date texts by day, as a cache of one slot per day over some eleven
  // years: a listing sorted by name jumps between days at every line.
  struct DayText {
    int key = -1;
    std::string text;
  };
  std::vector<DayText> dayTexts_;
};

// One CSV field: the text between double quotes, with every double quote
// inside doubled so that a spreadsheet reads a name back exactly.
std::string CsvField(std::string_view text);
// The same field appended to `out`.
void AppendCsvField(std::string& out, std::string_view text);
