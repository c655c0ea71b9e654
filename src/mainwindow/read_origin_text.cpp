/*
 * Joins a read's root path and local time into one text, dropping the time and its gap when the
 * timestamp is 0 or cannot be converted.
 */
#include "mainwindow/read_origin_text.h"

#include "model/file_instant.h"
#include "model/text_format.h"
#include "scan/file_time.h"

std::string ReadTimeText(int64_t timestamp) {
  if (timestamp == 0) return {};
  const std::optional<double> day = LocalDayCount(FileInstant::FromUnix(timestamp, 0));
  if (!day) return {};
  return ShortDateText(*day, SystemLocale()) + " " + LongTimeText(*day);
}

std::string ReadOriginText(std::string_view rootPath, int64_t timestamp) {
  std::string text(rootPath);
  const std::string time = ReadTimeText(timestamp);
  if (!time.empty()) text += "  " + time;
  return text;
}
