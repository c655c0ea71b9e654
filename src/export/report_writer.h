// The text report of a directory tree: one block per directory or one line
// per entry with its full path, each as plain columns or as CSV. Sizes,
// dates, order and filter follow the current Options exactly as the views
// show them. Names are written as the bytes the file system gave.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "model/text_format.h"

struct s_flinfo;

// Writes the layouts chosen by SaveTextOptions to one open stream. Walks the
// tree without recursion, so the depth of a tree costs no stack.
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
  std::string EntryDateText(const s_flinfo* node) const;
  // Appends `text` and CR LF. Throws ReportIoError when the stream fails.
  void WriteTextLine(std::string_view text);

 private:
  std::string SizeText(const s_flinfo* node) const;

  std::ostream& out_;
  const LocaleFormat& locale_;
};

// One CSV field: the text between double quotes, with every double quote
// inside doubled so that a spreadsheet reads a name back exactly.
std::string CsvField(std::string_view text);
