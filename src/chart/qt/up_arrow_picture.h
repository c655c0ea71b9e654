// The 20 x 20 picture in the pie's top-left corner that stands for going up
// one level: a black upward arrow on white, drawn by the program.
#pragma once

#include <QPixmap>

inline constexpr int kUpArrowPictureSize = 20;

QPixmap UpArrowPicture();
