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
// Large enough that the stream sees few writes, small enough to stay cached.
constexpr size_t kBlockBytes = 64 * 1024;
constexpr size_t kDayTextSlots = 4096;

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

// The full paths of a depth-first walk, each made from its parent's instead
// of from the Root: the path of the directory last entered is kept with the
// lengths of the paths above it. Gives what NodeFullPath(node, false) gives.
class PathTrail {
 public:
  explicit PathTrail(const s_flinfo* top) : top_(NodeFullPath(top, false)), path_(top_) {
    trail_.push_back({top, path_.size()});
  }

  const std::string& TopPath() const { return top_; }

  // The path of `n`, whose parent is the top or a directory entered and not
  // yet left by the walk's order. Valid until the next call.
  const std::string& PathOf(const s_flinfo* n) {
    while (trail_.size() > 1 && trail_.back().node != n->parent) trail_.pop_back();
    path_.resize(trail_.back().length);
    if (path_.empty() || path_.back() != '/') path_ += '/';
    path_ += n->name();
    return path_;
  }
  // Makes the path just given for the directory `n` its children's base.
  void Enter(const s_flinfo* n) { trail_.push_back({n, path_.size()}); }

 private:
  struct Step {
    const s_flinfo* node;
    size_t length;
  };
  const std::string top_;
  std::string path_;
  std::vector<Step> trail_;
};

}  // namespace

void AppendCsvField(std::string& out, std::string_view text) {
  out += '"';
  // Names rarely hold a quote: copy the runs between quotes whole.
  for (size_t quote; (quote = text.find('"')) != std::string_view::npos; text.remove_prefix(quote + 1)) {
    out.append(text.data(), quote + 1);
    out += '"';
  }
  out.append(text);
  out += '"';
}

std::string CsvField(std::string_view text) {
  std::string field;
  field.reserve(text.size() + 2);
  AppendCsvField(field, text);
  return field;
}

void ReportWriter::WriteReport(const s_flinfo* node, bool recurse) {
  std::string header(kHeaderText);
  header += WithSlash(NodeFullPath(node, true));
  if (IsCsv()) {
    AppendCsvField(block_, header);
  } else {
    block_ += header;
  }
  EndLine();
  EndLine();
  if (SaveTextOptions.FORMAT == 1) {
    AddDirectoryBlocks(node, recurse);
  } else {
    AddFullPathList(node, recurse);
  }
  Flush();
}

void ReportWriter::WriteDirectoryBlock(const s_flinfo* directory, bool recurse) {
  AddDirectoryBlocks(directory, recurse);
  Flush();
}

void ReportWriter::WriteFullPathList(const s_flinfo* directory, bool recurse) {
  AddFullPathList(directory, recurse);
  Flush();
}

void ReportWriter::WriteEntryLine(const s_flinfo* node) {
  if (SaveTextOptions.FORMAT == 2) {
    AddEntryLine(node, NodeFullPath(node, false), true);
  } else {
    AddEntryLine(node, node->name(), false);
  }
  Flush();
}

std::string ReportWriter::EntryDateText(const s_flinfo* node) {
  const size_t start = block_.size();
  AddDateText(node);
  std::string text = block_.substr(start);
  block_.resize(start);
  return text;
}

void ReportWriter::WriteTextLine(std::string_view text) {
  block_ += text;
  EndLine();
  Flush();
}

void ReportWriter::AddDirectoryBlocks(const s_flinfo* directory, bool recurse) {
  std::vector<const s_flinfo*> pending{directory};
  std::vector<const s_flinfo*> children;
  PathTrail trail(directory);
  while (!pending.empty()) {
    const s_flinfo* dir = pending.back();
    pending.pop_back();
    // Showing directories only, a directory with nothing to list has no
    // block, and nothing below it is visited.
    if (Options.Show == ShowKind::DirectoriesOnly && !HasShownChild(dir)) continue;

    const std::string& path = dir == directory ? trail.TopPath() : trail.PathOf(dir);
    if (recurse && dir != directory) trail.Enter(dir);
    const bool slash = path.empty() || path.back() != '/';
    if (IsCsv()) {
      AppendCsvField(block_, slash ? path + '/' : path);
    } else {
      block_ += kDirLineText;
      block_ += path;
      if (slash) block_ += '/';
    }
    EndLine();
    SortedChildren(dir, children);
    for (const s_flinfo* c : children)
      if (IsShown(c)) AddEntryLine(c, c->name(), false);
    if (IsCsv()) {
      AppendCsvField(block_, {});
      block_ += ',';
      AppendCsvField(block_, "Total");
      block_ += ",\"";
      AddSize(dir);
      block_ += '"';
    } else {
      AddSize(dir);
      block_ += kTotalText;
    }
    EndLine();
    EndLine();
    // Directories hidden by the filter still get their own blocks.
    if (recurse) PushInOrder(children, pending, true);
  }
}

void ReportWriter::AddFullPathList(const s_flinfo* directory, bool recurse) {
  const bool fullPath = SaveTextOptions.FORMAT == 2;
  std::vector<const s_flinfo*> pending;
  std::vector<const s_flinfo*> children;
  PathTrail trail(directory);
  SortedChildren(directory, children);
  PushInOrder(children, pending, false);
  while (!pending.empty()) {
    const s_flinfo* n = pending.back();
    pending.pop_back();
    const bool descend = recurse && IsDir(n);
    if (fullPath && (IsShown(n) || descend)) {
      const std::string& path = trail.PathOf(n);
      if (descend) trail.Enter(n);
      if (IsShown(n)) AddEntryLine(n, path, true);
    } else if (IsShown(n)) {
      AddEntryLine(n, n->name(), false);
    }
    // A directory's contents follow its own line, depth first.
    if (descend) {
      SortedChildren(n, children);
      PushInOrder(children, pending, false);
    }
  }
}

void ReportWriter::AddEntryLine(const s_flinfo* node, std::string_view name, bool fullPath) {
  if (IsCsv()) {
    AppendCsvField(block_, name);
    // In the per-directory layout a directory's name gets no closing "/";
    // in the full-path one it goes inside the closing quote.
    if (fullPath && IsDir(node)) {
      block_.back() = '/';
      block_ += '"';
    }
    block_ += IsDir(node) ? ",\"Dir\",\"" : ",\"File\",\"";
    AddSize(node);
    block_ += "\",\"";
    AddDateText(node);
    block_ += '"';
    EndLine();
    return;
  }
  AddSize(node);
  block_ += "   ";
  const size_t dateStart = block_.size();
  AddDateText(node);
  block_.resize(dateStart + kDateColumnWidth, ' ');
  block_ += ' ';
  block_ += name;
  if (IsDir(node)) block_ += '/';
  EndLine();
}

void ReportWriter::AddDateText(const s_flinfo* node) {
  const std::optional<double> day = LocalDayCount(NodeTime(node));
  if (!day) return;
  const CivilDateTime civil = DecodeDayCount(*day);
  // Unique per date: months of 31 days, years of 12 months.
  const int key = (civil.year * 12 + civil.month) * 31 + civil.day;
  if (dayTexts_.empty()) dayTexts_.resize(kDayTextSlots);
  DayText& slot = dayTexts_[static_cast<size_t>(key) % kDayTextSlots];
  if (slot.key != key) {
    slot.key = key;
    slot.text.clear();
    AppendShortDate(slot.text, civil, locale_);
  }
  block_ += slot.text;
  if (civil.hour != 0 || civil.minute != 0 || civil.second != 0) {
    block_ += ' ';
    AppendLongTime(block_, civil);
  }
}

void ReportWriter::AddSize(const s_flinfo* node) { AppendGroupedNumber(block_, NodeSize(node), 15, locale_); }

void ReportWriter::EndLine() {
  block_ += "\r\n";
  if (block_.size() >= kBlockBytes) Flush();
}

void ReportWriter::Flush() {
  out_.write(block_.data(), static_cast<std::streamsize>(block_.size()));
  block_.clear();
  // A stream that fails without a code of its own reports a plain I/O error.
  if (!out_) throw ReportIoError(EIO);
}
