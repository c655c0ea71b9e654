/*
 * Keeps the settings file as a list of text lines and scans them anew for every lookup, so edits
 * have no index to keep in step. Load replaces the lines, the write methods and EraseKey change
 * them in memory, and Save joins them and replaces the file. A key is found by locating its
 * section's header, then the section's end, then the first matching line between them. The
 * position found holds only until lines are next inserted or removed. Integers and booleans pass
 * through the string methods.
 */
#include "settings/ini_file.h"

#include "platform/file_replace.h"
#include "settings/number_text.h"

namespace {

constexpr size_t npos = std::string::npos;

// Far above any real settings file; a larger one is no settings file.
constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

// Control characters count as blanks too. Without the cast, bytes from 0x80 up would be negative
// where char is signed, and UTF-8 text would be trimmed away.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The result is a view into the caller's text and must not outlive it.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Folds A to Z only, so the result doesn't depend on the locale; other bytes must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The name of a "[name]" header line, or false for any other line.
bool SectionHeader(std::string_view line, std::string_view& name) {
  line = Trimmed(line);
  if (line.empty() || line.front() != '[') return false;
  const size_t close = line.find(']');
  if (close == npos) return false;
  // Text after the first "]" is ignored: "[ View ] x" gives "View".
  name = Trimmed(line.substr(1, close - 1));
  return true;
}

bool IsComment(std::string_view line) {
  line = Trimmed(line);
  return !line.empty() && (line.front() == ';' || line.front() == '#');
}

// ";;;" is padding; "; note" and an empty line are not.
bool IsPadding(std::string_view line) {
  line = Trimmed(line);
  return !line.empty() && line.find_first_not_of(';') == npos;
}

// True for values that reading would otherwise alter: one with outer blanks would lose them, and
// one already in quotes would lose those. A lone quote character needs nothing, as reading strips
// only a pair.
bool NeedsQuotes(std::string_view value) {
  if (Trimmed(value).size() != value.size()) return true;
  return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

}  // namespace

IniLoadResult TIniFile::Load() {
  lines_.clear();
  std::string bytes;
  switch (ReadWholeFile(path_, bytes, kMaxFileBytes)) {
    case FileReadResult::Missing: return IniLoadResult::Missing;
    case FileReadResult::Error: return IniLoadResult::Unreadable;
    case FileReadResult::Ok: break;
  }
  // Editors on other systems may start the file with a UTF-8 byte-order
  // mark; left in, it would hide the first section's header.
  size_t start = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  // A last line without a newline still counts. A final newline adds no empty line, because start
  // then equals the size and the loop ends.
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    // The carriage return is dropped here and Text joins with "\n", so a file with CRLF line ends
    // is saved with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A comment of ';' alone is the padding of a rewrite in place.
    if (!IsPadding(line)) lines_.push_back(std::move(line));
    start = end + 1;
  }
  return IniLoadResult::Ok;
}

size_t TIniFile::FindSection(std::string_view section) const {
  std::string_view name;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (SectionHeader(lines_[i], name) && SameName(name, section)) return i;
  return npos;
}

// Returns the index one past the section's last line, which is the line count for the final
// section. Blank lines before the next header belong to this section.
size_t TIniFile::SectionEnd(size_t header) const {
  std::string_view name;
  size_t i = header + 1;
  while (i < lines_.size() && !SectionHeader(lines_[i], name)) ++i;
  return i;
}

bool TIniFile::FindKey(std::string_view section, std::string_view key, KeyLine& found) const {
  const size_t header = FindSection(section);
  if (header == npos) return false;
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    const std::string_view line = lines_[i];
    // The first "=" ends the key, so a value may contain more of them: "a=b=c" has the key "a" and
    // the value "b=c".
    const size_t eq = line.find('=');
    if (eq == npos || IsComment(line)) continue;
    if (SameName(Trimmed(line.substr(0, eq)), key)) {
      found = {i, eq};
      return true;
    }
  }
  return false;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view fallback) const {
  KeyLine k;
  if (!FindKey(section, key, k)) return std::string(fallback);
  std::string_view value = Trimmed(std::string_view(lines_[k.line]).substr(k.keyEnd + 1));
  // Runs after trimming and takes off one pair only, so blanks inside the quotes survive.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const {
  // An absent key reads as empty text, which is no integer, so it gets the same fallback as
  // malformed text.
  return ParseIniInteger(ReadString(section, key, "")).value_or(fallback);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

bool TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // The explicit length 3 keeps the NUL in the set; built from the bare literal, the view would
  // stop before it.
  if (value.find_first_of(std::string_view("\r\n\0", 3)) != npos) return false;
  const std::string stored = NeedsQuotes(value) ? "\"" + std::string(value) + "\"" : std::string(value);
  KeyLine k;
  if (FindKey(section, key, k)) {
    // Keep the key as the file spells it.
    std::string& line = lines_[k.line];
    // Blanks around "=" are not kept: "Size = 3" set to 4 becomes "Size=4". The new text is
    // complete before the assignment overwrites the line it was cut from.
    line = std::string(Trimmed(std::string_view(line).substr(0, k.keyEnd))) + "=" + stored;
    return true;
  }
  std::string line = std::string(key) + "=" + stored;
  size_t header = FindSection(section);
  if (header == npos) {
    // Separates the new section from what precedes it, unless the file is empty or already ends in
    // a blank line.
    if (!lines_.empty() && !Trimmed(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::move(line));
    return true;
  }
  // After the section's last non-blank line, so that a blank line before the
  // next section stays where it is.
  size_t at = SectionEnd(header);
  while (at > header + 1 && Trimmed(lines_[at - 1]).empty()) --at;
  // With the header at 0, a key at 1, a blank at 2 and the next header at 3, the new line goes in
  // at 2. In a section without keys it goes directly below the header.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  return true;
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::HasSection(std::string_view section) const { return FindSection(section) != npos; }

void TIniFile::EraseKey(std::string_view section, std::string_view key) {
  KeyLine k;
  if (FindKey(section, key, k)) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(k.line));
}

std::string TIniFile::Text() const {
  std::string text;
  for (const std::string& line : lines_) text += line + "\n";
  return text;
}

bool TIniFile::Save() const { return ReplaceFileContents(path_, Text()); }
