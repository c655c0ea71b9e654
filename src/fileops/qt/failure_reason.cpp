/*
 * Joins a message and strerror's text, decoded as local 8-bit text.
 */
#include "fileops/qt/failure_reason.h"

#include <cstring>

QString WithReason(const QString& text, int error) {
  if (error == 0) return text;
  return text + QLatin1Char('\n') + QString::fromLocal8Bit(std::strerror(error));
}
