#include "export/ncdu_json_export.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <sstream>
#include <unordered_map>

#include "export/report_file.h"
#include "model/hard_links.h"
#include "model/node.h"

namespace {

class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  void Raw(std::string_view text) { out_.write(text.data(), static_cast<std::streamsize>(text.size())); }
  template <class Integer>
  void Number(Integer value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_.write(digits, end - digits);
  }
  template <class Integer>
  void Field(std::string_view key, Integer value) {
    Raw(",\"");
    Raw(key);
    Raw("\":");
    Number(value);
  }
  void String(std::string_view text) {
    Raw("\"");
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 0x20 && c != 0x7F && c != '"' && c != '\\') continue;
      Raw(text.substr(plain, i - plain));
      plain = i + 1;
      Raw(Escape(c));
    }
    Raw(text.substr(plain));
    Raw("\"");
  }

  static std::string Escape(unsigned char c) {
    switch (c) {
      case '"': return "\\\"";
      case '\\': return "\\\\";
      case '\b': return "\\b";
      case '\f': return "\\f";
      case '\n': return "\\n";
      case '\r': return "\\r";
      case '\t': return "\\t";
      default: break;
    }
    static const char kHex[] = "0123456789abcdef";
    return {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
  }

 private:
  std::ostream& out_;
};

// What the export says of each hard link: its device, its inode and its
// link count.
struct LinkFacts {
  uint64_t device;
  uint64_t inode;
  int64_t links;
};
using LinkTable = std::unordered_map<const s_flinfo*, LinkFacts>;

LinkTable RegisteredLinks() {
  LinkTable table;
  const std::span<const LinkedNode> all = AllLinks();
  for (size_t first = 0, end; first < all.size(); first = end) {
    end = first + 1;
    while (end < all.size() && all[end].device == all[first].device && all[end].inode == all[first].inode)
      ++end;
    for (size_t i = first; i < end; ++i) {
      // Without the file system's count (an import that gave none), the
      // links found in this read: a file whose other links lie outside it
      // still has at least two.
      const int64_t found = std::max<int64_t>(2, static_cast<int64_t>(end - first));
      const int64_t count = all[i].linkCount > 1 ? all[i].linkCount : found;
      table[all[i].node] = {all[i].device, all[i].inode, count};
    }
  }
  return table;
}

void WriteInfo(JsonWriter& w, const s_flinfo* n, const LinkTable& links) {
  w.Raw("{\"name\":");
  w.String(n->name());
  w.Field("asize", IsDir(n) ? 0 : n->size);
  w.Field("dsize", AllocatedBytes(n));
  if (!IsDir(n) && (n->attr & (kAttrSymlink | kAttrSystem)) != 0) w.Raw(",\"notreg\":true");
  if (IsDir(n) && (n->attr & kAttrUnreadable) != 0) w.Raw(",\"read_error\":true");
  // One mark at most: what the user left out was never looked at further.
  if (IsExcluded(n)) {
    w.Raw(",\"excluded\":\"pattern\"");
  } else if (IsDir(n) && (n->attr & kAttrOtherFileSystem) != 0) {
    w.Raw(",\"excluded\":\"otherfs\"");
  }
  // Unsigned, as ncdu writes and reads it: a time before 1970 as its two's
  // complement, which this program's import takes back.
  if (n->mtime.known()) w.Field("mtime", static_cast<uint64_t>(n->mtime.seconds()));
  if ((n->attr & kAttrHardLink) == 0) {
    w.Raw("}");
    return;
  }
  const auto found = links.find(n);
  if (found != links.end()) {
    const LinkFacts& f = found->second;
    w.Field("dev", f.device);
    w.Field("ino", f.inode);
    w.Raw(",\"hlnkc\":true");
    w.Field("nlink", f.links);
  }
  w.Raw("}");
}

}  // namespace

int SaveNcduJson(const std::string& path) {
  return SaveToFile(
      path, [](std::ostream& out) { WriteNcduJson(out, &Root, static_cast<int64_t>(std::time(nullptr))); });
}

std::string JsonString(std::string_view text) {
  std::ostringstream out;
  JsonWriter w(out);
  w.String(text);
  return out.str();
}

void WriteNcduJson(std::ostream& out, const s_flinfo* top, int64_t timestamp) {
  JsonWriter w(out);
  const LinkTable links = RegisteredLinks();
  w.Raw("[1,2,{\"progname\":\"moltaru\",\"progver\":\"" MOLTARU_VERSION "\",\"timestamp\":");
  w.Number(timestamp);
  w.Raw("},\n[");
  WriteInfo(w, top, links);
  const s_flinfo* n = top->child();
  while (n != nullptr) {
    w.Raw(",\n");
    if (IsDir(n)) {
      w.Raw("[");
      WriteInfo(w, n, links);
      if (n->child() != nullptr) {
        n = n->child();
        continue;
      }
      w.Raw("]");
    } else {
      WriteInfo(w, n, links);
    }
    // Up to the next sibling, closing each directory left.
    while (n->next == nullptr) {
      n = n->parent;
      if (n == top) break;
      w.Raw("]");
    }
    n = n == top ? nullptr : n->next;
  }
  w.Raw("]]\n");
}
