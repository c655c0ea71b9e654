#include "export/report_writer.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "export/report_error.h"
#include "model/node.h"
#include "model/ordering.h"
#include "scan/file_time.h"
#include "settings/options.h"

namespace {

constexpr std::string_view kHeaderText = "Moltaru Information of  ";
constexpr std::string_view kDirLineText = "Dir : ";
constexpr std::string_view kTotalText = "   (Total size)";
constexpr size_t kDateColumnWidth = 22;

// A path gets a closing "/" unless it already ends in one (the drive "/").
std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

bool IsCsv() { return SaveTextOptions.CSV; }

// The children of `directory` in listing order, into a buffer reused per call.
void SortedChildren(const s_flinfo* directory, std::vector<const s_flinfo*>& children) {
  children.clear();
  for (const s_flinfo* c = FirstChild(directory); c != nullptr; c = NextSibling(c)) children.push_back(c);
  std::sort(children.begin(), children.end(), NodesBefore{});
}

// Pushes `children` so that popping yields them in listing order.
void PushInOrder(const std::vector<const s_flinfo*>& children, std::vector<const s_flinfo*>& pending,
                 bool directoriesOnly) {
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (!directoriesOnly || IsDir(*it)) pending.push_back(*it);
}

bool HasShownChild(const s_flinfo* directory) {
  for (const s_flinfo* c = FirstChild(directory); c != nullptr; c = NextSibling(c))
    if (IsShown(c)) return true;
  return false;
}

}  // namespace

std::string CsvField(std::string_view text) {
  std::string field;
  field.reserve(text.size() + 2);
  field += '"';
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

void ReportWriter::WriteReport(const s_flinfo* node, bool recurse) {
  std::string header(kHeaderText);
  header += WithSlash(NodeFullPath(node, true));
  WriteTextLine(IsCsv() ? CsvField(header) : header);
  WriteTextLine({});
  if (SaveTextOptions.FORMAT == 1) {
    WriteDirectoryBlock(node, recurse);
  } else {
    WriteFullPathList(node, recurse);
  }
}

void ReportWriter::WriteDirectoryBlock(const s_flinfo* directory, bool recurse) {
  std::vector<const s_flinfo*> pending{directory};
  std::vector<const s_flinfo*> children;
  while (!pending.empty()) {
    const s_flinfo* dir = pending.back();
    pending.pop_back();
    // Showing directories only, a directory with nothing to list has no
    // block, and nothing below it is visited.
    if (Options.Show == ShowKind::DirectoriesOnly && !HasShownChild(dir)) continue;

    const std::string path = WithSlash(NodeFullPath(dir, false));
    WriteTextLine(IsCsv() ? CsvField(path) : std::string(kDirLineText) + path);
    SortedChildren(dir, children);
    for (const s_flinfo* c : children)
      if (IsShown(c)) WriteEntryLine(c);
    const std::string total = SizeText(dir);
    WriteTextLine(IsCsv() ? CsvField({}) + ',' + CsvField("Total") + ',' + CsvField(total)
                          : total + std::string(kTotalText));
    WriteTextLine({});
    // Directories hidden by the filter still get their own blocks.
    if (recurse) PushInOrder(children, pending, true);
  }
}

void ReportWriter::WriteFullPathList(const s_flinfo* directory, bool recurse) {
  std::vector<const s_flinfo*> pending;
  std::vector<const s_flinfo*> children;
  SortedChildren(directory, children);
  PushInOrder(children, pending, false);
  while (!pending.empty()) {
    const s_flinfo* n = pending.back();
    pending.pop_back();
    if (IsShown(n)) WriteEntryLine(n);
    // A directory's contents follow its own line, depth first.
    if (recurse && IsDir(n)) {
      SortedChildren(n, children);
      PushInOrder(children, pending, false);
    }
  }
}

void ReportWriter::WriteEntryLine(const s_flinfo* node) {
  const bool fullPath = SaveTextOptions.FORMAT == 2;
  std::string name = fullPath ? NodeFullPath(node, false) : NodeName(node);
  const std::string size = SizeText(node);
  const std::string date = EntryDateText(node);
  if (IsCsv()) {
    // In the per-directory layout a directory's name gets no closing "/".
    if (fullPath && IsDir(node)) name += '/';
    WriteTextLine(CsvField(name) + ',' + CsvField(IsDir(node) ? "Dir" : "File") + ',' + CsvField(size) + ',' +
                  CsvField(date));
    return;
  }
  if (IsDir(node)) name += '/';
  std::string dateColumn = date.substr(0, kDateColumnWidth);
  dateColumn.resize(kDateColumnWidth, ' ');
  WriteTextLine(size + "   " + dateColumn + ' ' + name);
}

std::string ReportWriter::EntryDateText(const s_flinfo* node) const {
  const std::optional<double> day = LocalDayCount(NodeTime(node));
  if (!day) return {};
  std::string text = ShortDateText(*day, locale_);
  const CivilDateTime civil = DecodeDayCount(*day);
  if (civil.hour != 0 || civil.minute != 0 || civil.second != 0) {
    text += ' ';
    text += LongTimeText(*day);
  }
  return text;
}

void ReportWriter::WriteTextLine(std::string_view text) {
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  out_.write("\r\n", 2);
  // A stream that fails without a code of its own reports a plain I/O error.
  if (!out_) throw ReportIoError(EIO);
}

std::string ReportWriter::SizeText(const s_flinfo* node) const {
  return GroupedNumber(NodeSize(node), 15, locale_);
}
