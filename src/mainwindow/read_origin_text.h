// Where an imported read came from, as the window names it: the time its
// export gives for it, and for a read of a group its root path too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The local date and time of `timestamp` (seconds since 1970) as the window
// shows times; empty for 0, an export without one.
std::string ReadTimeText(int64_t timestamp);
// "/srv  2027/01/02 10:00:00": the path that was read, and its time when
// the export gives one.
std::string ReadOriginText(std::string_view rootPath, int64_t timestamp);
