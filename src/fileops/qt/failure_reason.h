// A failure's message with the system's reason on a second line.
#pragma once

#include <QString>

// `text`, then, when `error` is not 0, strerror's text for it in the
// program's locale.
QString WithReason(const QString& text, int error);
