/*
 * Descends from top one path component at a time, scanning each directory's child list until a
 * name fails to match.
 */
#include "model/node_lookup.h"

#include "model/node.h"

namespace {

const s_flinfo* ChildDirectory(const s_flinfo* dir, std::string_view name) {
  for (const s_flinfo* c = FirstChild(dir); c != nullptr; c = NextSibling(c))
    if (IsDir(c) && c->name() == name) return c;
  return nullptr;
}

}  // namespace

const s_flinfo* FindDirectory(const s_flinfo* top, std::string_view relative) {
  // Without this, the empty name before the slash would be skipped and "/a" would find "a" below
  // top.
  if (!relative.empty() && relative.front() == '/') return nullptr;
  const s_flinfo* dir = top;
  while (dir != nullptr && !relative.empty()) {
    const size_t slash = relative.find('/');
    const std::string_view name = relative.substr(0, slash);
    relative = slash == std::string_view::npos ? std::string_view{} : relative.substr(slash + 1);
    if (name.empty() || name == ".") continue;
    dir = name == ".." ? nullptr : ChildDirectory(dir, name);
  }
  return dir;
}
