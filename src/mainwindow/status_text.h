// The two texts of the main window's status bar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "現ﾃﾞｨﾚｸﾄﾘ  " and the directory's path with one closing "/", never doubled.
std::string StatusPathText(std::string_view directoryPath);
// The file and directory counts, five characters each, growing when longer.
std::string StatusCountsText(int64_t files, int64_t dirs);
// The counts text whose width panel 1 is given.
std::string StatusCountsSample();
// Panel 1's reserve beyond the sample text's width.
inline constexpr int kStatusInfoMargin = 20;
