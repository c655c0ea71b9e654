// The 16 x 16 pictures of the toolbar's speed buttons, drawn by the program.
#pragma once

#include <QIcon>
#include <QPixmap>

// In the toolbar's order from the left.
enum class ToolbarPicture {
  GoUp,
  Select,
  Open,
  View,
  Explore,
  Delete,
  Save,
  SortName,
  SortExt,
  SortSize,
  SortTime,
  SortDir,
  GraphSize,
  GraphPer,
  GraphPie,
  Help,
};

inline constexpr int kToolbarPictureCount = 16;
inline constexpr int kToolbarPictureSize = 16;

// The picture at 1x, its lines black.
QPixmap ToolbarPictureOf(ToolbarPicture picture);

// The picture as a button's icon: drawn at the screen's pixel ratio, its
// lines in the palette's button text under a dark palette.
QIcon ToolbarIcon(ToolbarPicture picture);
