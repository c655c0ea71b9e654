/*
 * Splits at the last slash by plain byte search, without touching the disk.
 */
#include "fileops/directory_part.h"

std::string DirectoryPart(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}
