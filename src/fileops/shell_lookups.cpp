/*
 * Keeps two start-up values and parses leading digits: "6.1.0" yields 6.
 */
#include "fileops/shell_lookups.h"

std::string QuickViewerPath;
int OSMajorVersion = 0;

int MajorVersionOf(std::string_view release) {
  int major = 0;
  for (char c : release) {
    if (c < '0' || c > '9' || major > 100000) break;
    major = major * 10 + (c - '0');
  }
  return major;
}
