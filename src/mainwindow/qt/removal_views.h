// What the views do once an entry has left the model (a delete, a move to
// the Trash, a directory that a re-read found gone).
#pragma once

class TreeNavigation;
class WindowState;
struct s_flinfo;

// The tree lines first, so that the nodes that went leave the tree before
// any view looks at the model again; then the views beside them. When the
// entry was shown as the current directory or a path line above it
// (`wasOnShownPath`), its parent becomes the current directory.
void FollowRemoval(TreeNavigation& tree, WindowState& state, s_flinfo* item, s_flinfo* parent,
                   bool wasOnShownPath);
