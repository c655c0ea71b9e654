// How far a read has come, as the progress dialog and a terminal show it.
#pragma once

#include <cstdint>
#include <string>

#include "model/text_format.h"

// "12,345 項目  1,234,567,890 ﾊﾞｲﾄ  0:42": the entries listed, the bytes of
// the files among them and the time since the read began (m:ss, h:mm:ss
// from an hour on), the numbers grouped as the locale groups them.
std::string ReadCountsText(uint64_t entries, uint64_t bytes, int64_t elapsedSeconds,
                           const LocaleFormat& locale);
