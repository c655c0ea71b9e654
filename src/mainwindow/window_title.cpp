/*
 * Builds the title from a directory path; an empty path drops the separator too.
 */
#include "mainwindow/window_title.h"

std::string WindowTitleText(std::string_view directoryPath) {
  if (directoryPath.empty()) return kProgramTitle;
  std::string title(directoryPath);
  title += " - ";
  title += kProgramTitle;
  return title;
}
