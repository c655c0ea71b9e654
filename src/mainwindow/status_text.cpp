/*
 * Builds the path and counts texts; the sample goes through StatusCountsText itself, so a width
 * measured from it follows any change of wording.
 */
#include "mainwindow/status_text.h"

#include "model/text_format.h"

std::string StatusPathText(std::string_view directoryPath) {
  std::string text = "現ﾃﾞｨﾚｸﾄﾘ  ";
  text += directoryPath;
  if (directoryPath.empty() || directoryPath.back() != '/') text += '/';
  return text;
}

std::string StatusCountsText(int64_t files, int64_t dirs) {
  return "ﾌｧｲﾙ数:" + PaddedInt(files, 5) + "  ﾃﾞｨﾚｸﾄﾘ数:" + PaddedInt(dirs, 5);
}

std::string StatusCountsSample() { return StatusCountsText(22345, 2234); }
