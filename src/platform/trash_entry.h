// Moving an entry that the model knows to the freedesktop.org Trash, by the
// bytes of its names. The entry is renamed, never copied: it stays on its own
// file system, and a move that cannot be done in one rename moves nothing.
#pragma once

#include <ctime>
#include <string>

#include "platform/remove_entry.h"

// $XDG_DATA_HOME/Trash, or ~/.local/share/Trash when XDG_DATA_HOME is unset
// or not an absolute path.
std::string HomeTrashDirectory();

// An entry on the mount of `homeTrash` goes there (the folder is created
// first); any other goes to its volume's Trash: $topdir/.Trash/$uid where
// .Trash is a sticky directory and not a link, else $topdir/.Trash-$uid. The
// .trashinfo file (original path percent-encoded from the bytes, deletion
// time `when` in local time) is made before the entry is moved, and taken
// away again when the move fails. The entry is reached as Delete reaches it
// (OpenParentOfEntry). Fails, moving nothing, when the entry is gone or no
// longer of the expected kind; errno then tells the system's reason (0 when
// the entry only changed). `trashFolder`, if given, is set to the path of the
// Trash chosen (the folder holding files/ and info/) once one is open.
bool MoveEntryToTrash(const EntryLocation& where, EntryKind expected, const std::string& homeTrash,
                      std::time_t when, std::string* trashFolder = nullptr);

// The bytes of a path escaped as in URLs: every byte but the unreserved
// characters and "/" as %XX.
std::string PercentEncodePath(const std::string& bytes);
