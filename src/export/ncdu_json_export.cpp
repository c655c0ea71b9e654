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

// Gathers the export into large blocks before they reach the stream: a
// million entries are some fifteen million small pieces.
class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  void Raw(std::string_view text) { block_ += text; }
  template <class Integer>
  void Number(Integer value) {
    char digits[24];
    block_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  }
  template <class Integer>
  void Field(std::string_view key, Integer value) {
    block_ += ",\"";
    block_ += key;
    block_ += "\":";
    Number(value);
  }
  void String(std::string_view text) {
    block_ += '"';
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 0x20 && c != 0x7F && c != '"' && c != '\\') continue;
      block_.append(text.substr(plain, i - plain));
      plain = i + 1;
      AppendEscape(c);
    }
    block_.append(text.substr(plain));
    block_ += '"';
  }
  // Passes the block on once it is large.
  void Pause() {
    if (block_.size() >= kBlockBytes) Flush();
  }
  // Passes every gathered byte on; the stream throws ReportIoError.
  void Flush() {
    out_.write(block_.data(), static_cast<std::streamsize>(block_.size()));
    block_.clear();
  }
  // What is gathered and not yet passed on.
  const std::string& block() const { return block_; }

 private:
  static constexpr size_t kBlockBytes = 64 * 1024;

  void AppendEscape(unsigned char c) {
    switch (c) {
      case '"': block_ += "\\\""; return;
      case '\\': block_ += "\\\\"; return;
      case '\b': block_ += "\\b"; return;
      case '\f': block_ += "\\f"; return;
      case '\n': block_ += "\\n"; return;
      case '\r': block_ += "\\r"; return;
      case '\t': block_ += "\\t"; return;
      default: break;
    }
    static const char kHex[] = "0123456789abcdef";
    const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
    block_.append(escape, sizeof escape);
  }

  std::ostream& out_;
  std::string block_;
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
  if (n->mtime().known()) w.Field("mtime", static_cast<uint64_t>(n->mtime().seconds()));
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
  std::ostringstream unused;
  JsonWriter w(unused);
  w.String(text);
  return w.block();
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
    w.Pause();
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
  w.Flush();
}
