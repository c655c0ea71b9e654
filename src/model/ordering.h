// Which entries a listing holds and in which order; read by the tree view,
// the pie chart and the report alike.
#pragma once

#include <string>
#include <string_view>

struct s_flinfo;

std::string NameKey(std::string_view text);
// NameKey(a) against NameKey(b), -1/0/1, without building the keys.
int CompareNameKeys(std::string_view a, std::string_view b);
std::string_view ExtensionOf(std::string_view name);
int CompareNodes(const s_flinfo* a, const s_flinfo* b);
int CompareBySize(const s_flinfo* a, const s_flinfo* b);
bool IsShown(const s_flinfo* n);

// A strict weak order for std::sort from a -1/0/1 comparison.
struct NodesBefore {
  bool operator()(const s_flinfo* a, const s_flinfo* b) const { return CompareNodes(a, b) < 0; }
};
