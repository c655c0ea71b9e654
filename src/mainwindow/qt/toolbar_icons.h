// The 16 x 16 pictures of the toolbar's speed buttons, drawn by the program.
#pragma once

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

QPixmap ToolbarPictureOf(ToolbarPicture picture);
