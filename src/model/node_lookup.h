// Finding a directory of the tree by its path below a top directory.
#pragma once

#include <string_view>

struct s_flinfo;

// The directory that `relative` names below `top`: names separated by "/",
// compared as bytes; empty names and "." stay where they are, so "." and ""
// name `top` itself. None when a name is missing, is no directory, is "..",
// or the path starts with "/".
const s_flinfo* FindDirectory(const s_flinfo* top, std::string_view relative);
