// The 20 x 20 picture in the pie's top-left corner that stands for going up
// one level: a black upward arrow on white, drawn by the program; under a
// dark palette the palette's Text on its Base.
#pragma once

#include <QPalette>
#include <QPixmap>

inline constexpr int kUpArrowPictureSize = 20;

QPixmap UpArrowPicture(const QPalette& palette);
