/*
 * Compares entries under RulesInForce and decides which ones a listing shows. Names compare
 * bytewise with ASCII case folded, and they break ties left by the size, time or extension order.
 */
#include "model/ordering.h"

#include "model/listing_rules.h"
#include "model/node.h"

namespace {

unsigned char KeyByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  // Folds to upper case, so "_" (0x5F) sorts after every letter; bytes outside a-z pass unchanged,
  // whatever the locale.
  return (b >= 0x61 && b <= 0x7A) ? static_cast<unsigned char>(b - 0x20) : b;
}

}  // namespace

// This runs inside every sort.
int CompareNameKeys(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = KeyByte(a[i]);
    const unsigned char y = KeyByte(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // A name that is a prefix of the other comes first: "ab" before "abc".
  return a.size() < b.size() ? -1 : 1;
}

namespace {

int CompareNames(const s_flinfo* a, const s_flinfo* b) { return CompareNameKeys(a->name(), b->name()); }

int CompareSizesLargestFirst(const s_flinfo* a, const s_flinfo* b) {
  const int64_t x = NodeSize(a);
  const int64_t y = NodeSize(b);
  if (x == y) return 0;
  return x > y ? -1 : 1;
}

}  // namespace

std::string NameKey(std::string_view text) {
  std::string key(text);
  for (char& c : key) c = static_cast<char>(KeyByte(c));
  return key;
}

std::string_view ExtensionOf(std::string_view name) {
  for (size_t i = name.size(); i-- > 0;) {
    const char c = name[i];
    if (c == '/') return {};
    // Keeps the dot: "a.tar.gz" gives ".gz", and ".profile" is all extension.
    if (c == '.') return name.substr(i, 255);
  }
  return {};
}

int CompareNodes(const s_flinfo* a, const s_flinfo* b) {
  if (RulesInForce->DirFirst && IsDir(a) != IsDir(b)) return IsDir(a) ? -1 : 1;
  int r = 0;
  switch (RulesInForce->Sort) {
    case SortOrder::Name: return CompareNames(a, b);
    case SortOrder::Size:
    case SortOrder::Change: r = CompareSizesLargestFirst(a, b); break;
    case SortOrder::Time: {
      const FileInstant x = NodeTime(a);
      const FileInstant y = NodeTime(b);
      r = x < y ? -1 : (x > y ? 1 : 0);
      break;
    }
    case SortOrder::Extension: r = CompareNameKeys(ExtensionOf(a->name()), ExtensionOf(b->name())); break;
    default: break;
  }
  // Names differing only in ASCII case still give 0, so std::sort may leave them in either order.
  return r != 0 ? r : CompareNames(a, b);
}

int CompareBySize(const s_flinfo* a, const s_flinfo* b) {
  const int r = CompareSizesLargestFirst(a, b);
  return r != 0 ? r : CompareNames(a, b);
}

bool IsShown(const s_flinfo* n) {
  if (RulesInForce->Show != ShowKind::DirectoriesAndFiles && !IsDir(n)) return false;
  // Applies to directories too, and the limit itself is hidden: with 10, 10240 bytes is left out
  // and 10241 shown. Widening before the multiplication avoids 32-bit overflow.
  if (RulesInForce->FileAbove && NodeSize(n) <= int64_t{RulesInForce->FileAboveSize} * 1024) return false;
  return true;
}
