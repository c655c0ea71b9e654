// The settings file's INI dialect. Sections and keys match regardless of
// ASCII letter case; the first of duplicate sections or keys is the one read
// and written. Lines the program does not know (comments starting with ";" or
// "#", other sections and keys, anything else) are kept as they stand when
// the file is rewritten. Values have their surrounding blanks dropped; a value
// that needs them, or that is itself enclosed in double quotes, is written in
// double quotes, which reading strips again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class IniLoadResult { Ok, Missing, Unreadable };

class TIniFile {
 public:
  explicit TIniFile(std::string path) : path_(std::move(path)) {}

  // Reads the file. A missing file reads as empty; an unreadable one (also
  // anything but a regular file, or one over 16 MB) leaves the object empty
  // too but says so.
  IniLoadResult Load();
  const std::string& Path() const { return path_; }

  std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
  // The value by ParseIniInteger, or `fallback` when it is missing or is no
  // 32-bit integer.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const;
  // An integer by the same rule, with 1 or 0 as the fallback; 0 is false.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

  // Writes change the object only; Save stores them. False when the value
  // holds a line break or NUL, which the file cannot carry.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  bool HasSection(std::string_view section) const;
  // Takes the key's line out, if the section has the key.
  void EraseKey(std::string_view section, std::string_view key);

  // Replaces the file with the present content (see ReplaceFileContents);
  // false when it could not be stored.
  bool Save() const;
  std::string Text() const;

 private:
  struct KeyLine {
    size_t line;
    size_t keyEnd;
  };
  // Index of the section's header line, or npos.
  size_t FindSection(std::string_view section) const;
  // End of the section that starts at header line `header`.
  size_t SectionEnd(size_t header) const;
  bool FindKey(std::string_view section, std::string_view key, KeyLine& found) const;

  std::string path_;
  std::vector<std::string> lines_;
};
