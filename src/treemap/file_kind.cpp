/*
 * Sorts a file into a kind by its name alone, without opening it, and gives each kind its colour.
 * FileKindOf skips leading dots and strips trailing version numbers, then looks up what follows
 * the last dot in a constant table; a name left without a dot is judged by its parent directory.
 * The lookup is a binary search, so the table's order is checked at compile time. No state is kept
 * between calls.
 */
#include "treemap/file_kind.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

struct ExtensionKind {
  std::string_view extension;
  FileKind kind;
};

// Sorted by extension for a binary search.
constexpr ExtensionKind kExtensions[] = {
    {"3gp", FileKind::kVideo},        {"7z", FileKind::kArchive},       {"a", FileKind::kProgram},
    {"aac", FileKind::kAudio},        {"aiff", FileKind::kAudio},       {"apk", FileKind::kArchive},
    {"appimage", FileKind::kProgram}, {"asm", FileKind::kSourceCode},   {"avi", FileKind::kVideo},
    {"avif", FileKind::kPicture},     {"bin", FileKind::kProgram},      {"bmp", FileKind::kPicture},
    {"bz2", FileKind::kArchive},      {"c", FileKind::kSourceCode},     {"cc", FileKind::kSourceCode},
    {"cmake", FileKind::kSourceCode}, {"cpp", FileKind::kSourceCode},   {"cs", FileKind::kSourceCode},
    {"css", FileKind::kSourceCode},   {"csv", FileKind::kDocument},     {"cxx", FileKind::kSourceCode},
    {"deb", FileKind::kArchive},      {"djvu", FileKind::kDocument},    {"dll", FileKind::kProgram},
    {"dmg", FileKind::kArchive},      {"doc", FileKind::kDocument},     {"docx", FileKind::kDocument},
    {"dylib", FileKind::kProgram},    {"el", FileKind::kSourceCode},    {"epub", FileKind::kDocument},
    {"exe", FileKind::kProgram},      {"flac", FileKind::kAudio},       {"flv", FileKind::kVideo},
    {"gif", FileKind::kPicture},      {"go", FileKind::kSourceCode},    {"gz", FileKind::kArchive},
    {"h", FileKind::kSourceCode},     {"heic", FileKind::kPicture},     {"hh", FileKind::kSourceCode},
    {"hpp", FileKind::kSourceCode},   {"hs", FileKind::kSourceCode},    {"htm", FileKind::kDocument},
    {"html", FileKind::kDocument},    {"ico", FileKind::kPicture},      {"img", FileKind::kArchive},
    {"iso", FileKind::kArchive},      {"jar", FileKind::kArchive},      {"java", FileKind::kSourceCode},
    {"jpeg", FileKind::kPicture},     {"jpg", FileKind::kPicture},      {"js", FileKind::kSourceCode},
    {"json", FileKind::kSourceCode},  {"ko", FileKind::kProgram},       {"kt", FileKind::kSourceCode},
    {"lua", FileKind::kSourceCode},   {"lz", FileKind::kArchive},       {"lz4", FileKind::kArchive},
    {"lzma", FileKind::kArchive},     {"m4a", FileKind::kAudio},        {"m4v", FileKind::kVideo},
    {"md", FileKind::kDocument},      {"mid", FileKind::kAudio},        {"mkv", FileKind::kVideo},
    {"mov", FileKind::kVideo},        {"mp3", FileKind::kAudio},        {"mp4", FileKind::kVideo},
    {"mpeg", FileKind::kVideo},       {"mpg", FileKind::kVideo},        {"o", FileKind::kProgram},
    {"odp", FileKind::kDocument},     {"ods", FileKind::kDocument},     {"odt", FileKind::kDocument},
    {"oga", FileKind::kAudio},        {"ogg", FileKind::kAudio},        {"ogv", FileKind::kVideo},
    {"opus", FileKind::kAudio},       {"pdf", FileKind::kDocument},     {"php", FileKind::kSourceCode},
    {"pl", FileKind::kSourceCode},    {"png", FileKind::kPicture},      {"ppt", FileKind::kDocument},
    {"pptx", FileKind::kDocument},    {"ps", FileKind::kDocument},      {"psd", FileKind::kPicture},
    {"py", FileKind::kSourceCode},    {"pyc", FileKind::kProgram},      {"qcow2", FileKind::kArchive},
    {"rar", FileKind::kArchive},      {"raw", FileKind::kPicture},      {"rb", FileKind::kSourceCode},
    {"rpm", FileKind::kArchive},      {"rs", FileKind::kSourceCode},    {"rst", FileKind::kDocument},
    {"rtf", FileKind::kDocument},     {"sh", FileKind::kSourceCode},    {"so", FileKind::kProgram},
    {"sql", FileKind::kSourceCode},   {"squashfs", FileKind::kArchive}, {"svg", FileKind::kPicture},
    {"swift", FileKind::kSourceCode}, {"tar", FileKind::kArchive},      {"tex", FileKind::kDocument},
    {"tgz", FileKind::kArchive},      {"tif", FileKind::kPicture},      {"tiff", FileKind::kPicture},
    {"ts", FileKind::kSourceCode},    {"txt", FileKind::kDocument},     {"vdi", FileKind::kArchive},
    {"vmdk", FileKind::kArchive},     {"wav", FileKind::kAudio},        {"webm", FileKind::kVideo},
    {"webp", FileKind::kPicture},     {"whl", FileKind::kArchive},      {"wma", FileKind::kAudio},
    {"wmv", FileKind::kVideo},        {"xcf", FileKind::kPicture},      {"xls", FileKind::kDocument},
    {"xlsx", FileKind::kDocument},    {"xml", FileKind::kDocument},     {"xz", FileKind::kArchive},
    {"yaml", FileKind::kSourceCode},  {"yml", FileKind::kSourceCode},   {"zip", FileKind::kArchive},
    {"zst", FileKind::kArchive},
};

// Strictly ascending, so a repeated extension fails as well as a misplaced one. The order is by
// character code: digits come before letters and a prefix before what extends it, hence lz, lz4,
// lzma.
constexpr bool SortedByExtension() {
  for (size_t i = 1; i < std::size(kExtensions); ++i)
    if (!(kExtensions[i - 1].extension < kExtensions[i].extension)) return false;
  return true;
}
// An entry added in the wrong place stops the build here; the binary search could otherwise miss
// extensions without a sign.
static_assert(SortedByExtension());

// Longer than any extension in the table.
constexpr size_t kLongestExtension = 8;

// Writes kind on success alone, so a caller must not rely on it after false.
bool Lookup(std::string_view extension, FileKind& kind) {
  // This bounds the copy into lower: eight characters, as in "squashfs", fill it to the last byte,
  // and a ninth would run past it.
  if (extension.empty() || extension.size() > kLongestExtension) return false;
  char lower[kLongestExtension];
  // A byte of a UTF-8 name can be negative in a plain char, for which tolower is undefined, hence
  // the cast to unsigned char first.
  for (size_t i = 0; i < extension.size(); ++i)
    lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(extension[i])));
  // lower has no terminating zero, so the view carries the length.
  const std::string_view key(lower, extension.size());
  const auto* end = std::end(kExtensions);
  const auto* it =
      std::lower_bound(std::begin(kExtensions), end, key,
                       [](const ExtensionKind& e, std::string_view k) { return e.extension < k; });
  // lower_bound gives the first entry not less than the key, which need not equal it: "jpe" lands
  // on "jpeg" and "zz" on the end, and both are refused.
  if (it == end || it->extension != key) return false;
  kind = it->kind;
  return true;
}

// False for an empty string, so "notes." keeps its dot in the stripping loop of FileKindOf and
// ends as kOther.
bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

FileKind FileKindOf(std::string_view name, std::string_view parentName) {
  // A leading dot starts a hidden name, not an extension.
  const size_t start = name.find_first_not_of('.');
  // The empty name and names made up of dots alone.
  if (start == std::string_view::npos) return FileKind::kOther;
  std::string_view stem = name.substr(start);
  // Version numbers after a library's extension: libc.so.6, libQt6Core.so.6.4.2.
  for (size_t dot = stem.rfind('.'); dot != std::string_view::npos && AllDigits(stem.substr(dot + 1));
       dot = stem.rfind('.'))
    stem = stem.substr(0, dot);
  // Searched again, as the loop may have shortened the stem: "python3.11" is now "python3" without
  // a dot, so in bin it counts as a program.
  const size_t dot = stem.rfind('.');
  FileKind kind;
  if (dot != std::string_view::npos && Lookup(stem.substr(dot + 1), kind)) return kind;
  // An extension the table lacks does not qualify: "tool.xyz" in bin still has its dot and is
  // kOther. The directory's name is compared case-sensitively.
  if (dot == std::string_view::npos && (parentName == "bin" || parentName == "sbin"))
    return FileKind::kProgram;
  return FileKind::kOther;
}

uint32_t FileKindColor(FileKind kind) {
  switch (kind) {
    case FileKind::kPicture: return 0xE879C5;     // pink, 320 degrees
    case FileKind::kVideo: return 0xEC6A6A;       // red, 0
    case FileKind::kAudio: return 0xF0A04B;       // orange, 31
    case FileKind::kArchive: return 0xD9C53C;     // yellow, 53
    case FileKind::kDocument: return 0x6CCB5F;    // green, 113
    case FileKind::kSourceCode: return 0x3FC1C9;  // cyan, 183
    case FileKind::kProgram: return 0x7B9CF0;     // blue, 223
    case FileKind::kOther: return 0xB4B4B4;       // grey
  }
  // Reached by a value outside the enumerators, since the eight all return above; it gets the grey
  // of kOther.
  return 0xB4B4B4;
}
