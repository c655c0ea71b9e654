/*
 * Writes the largest files or the table of file kinds to a stream, one line per item, in the order
 * the ranking and counting functions give them. CSV keeps numbers plain, without padding or
 * grouping, while the columns follow the locale and fixed widths.
 */
#include "cli/discover_lines.h"

#include <cstdio>
#include <string>

#include "discover/file_kinds.h"
#include "discover/file_ranking.h"
#include "export/report_writer.h"
#include "model/node.h"

namespace {

constexpr int kSizeWidth = 15;
constexpr int kCountWidth = 10;
constexpr size_t kExtensionWidth = 10;
constexpr int kShareWidth = 5;
constexpr const char* kNoExtension = "(none)";

// Unformatted output, so the text's bytes go out unchanged by any width or fill set on the stream.
void Line(std::ostream& out, const std::string& text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.put('\n');
}

// One decimal, right-aligned in `width` characters.
std::string ShareText(int64_t bytes, int64_t total, int width, char decimalSeparator) {
  char text[32];
  // The * takes `width` as the least length: 12.34 in 5 characters gives " 12.3", and a width of 0
  // adds no blanks.
  std::snprintf(text, sizeof text, "%*.1f", width, SharePercent(bytes, total));
  std::string share(text);
  for (char& c : share)
    if (c == '.') c = decimalSeparator;
  return share;
}

}  // namespace

void WriteLargestFiles(std::ostream& out, const s_flinfo* top, size_t limit, bool csv,
                       const LocaleFormat& locale) {
  for (const s_flinfo* f : LargestFiles(top, limit).entries) {
    const std::string path = NodeFullPath(f, true);
    if (csv) {
      Line(out, CsvField(std::to_string(NodeSize(f))) + ',' + CsvField(path));
    } else {
      Line(out, GroupedNumber(NodeSize(f), kSizeWidth, locale) + "  " + path);
    }
  }
}

void WriteFileKinds(std::ostream& out, const s_flinfo* top, bool csv, const LocaleFormat& locale) {
  const KindTable table = CountKinds(top);
  for (const FileKind& k : table.kinds) {
    if (csv) {
      // The share keeps a point in every locale and has no percent sign, unlike the column below.
      Line(out, CsvField(k.extension) + ',' + CsvField(std::to_string(k.count)) + ',' +
                    CsvField(std::to_string(k.bytes)) + ',' +
                    CsvField(ShareText(k.bytes, table.bytes, 0, '.')));
      continue;
    }
    std::string extension = k.extension.empty() ? kNoExtension : k.extension;
    // Pads only: "(none)" gets four blanks, while an extension longer than ten bytes stays whole
    // and pushes its line's columns right.
    if (extension.size() < kExtensionWidth) extension.resize(kExtensionWidth, ' ');
    Line(out, extension + GroupedNumber(k.count, kCountWidth, locale) +
                  GroupedNumber(k.bytes, kSizeWidth + 2, locale) + "  " +
                  ShareText(k.bytes, table.bytes, kShareWidth, locale.decimalSeparator) + "%");
  }
}
