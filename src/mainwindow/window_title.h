// The main window's title: the directory shown, then the program's name.
#pragma once

#include <string>
#include <string_view>

inline constexpr char kProgramTitle[] = "Moltaru";

// "PATH - Moltaru"; "Moltaru" alone while no directory is shown (an empty path).
std::string WindowTitleText(std::string_view directoryPath);
