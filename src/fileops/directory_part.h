#pragma once

#include <string>
#include <string_view>

// The path up to its last "/", or "/" when that is the first character:
// /home/WORK/a.txt gives /home/WORK, /a.txt and / give /. A path without any
// "/" gives the empty string.
std::string DirectoryPart(std::string_view path);
