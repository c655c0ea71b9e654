// Pictures that the program draws on a small square grid, as icons that draw
// themselves afresh for every size and device pixel ratio they are shown at,
// so that they are as sharp at 1.5x and 2x as at 1x.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <functional>

class QPainter;

// Draws in grid units; `ink` is the colour of the picture's plain lines.
using PictureDrawing = std::function<void(QPainter& p, const QColor& ink)>;

// The picture on `pixels` (the grid scaled to fit), on a transparent ground.
QPixmap DrawPicture(const PictureDrawing& draw, int grid, QSize pixels, const QColor& ink);

// A disabled icon is greyed as the style greys a pixmap; every other mode
// shows the picture itself. The ink is black, or under a dark application
// palette its `inkRole` (the text of the ground the picture lies on).
QIcon DrawnIcon(PictureDrawing draw, int grid, QPalette::ColorRole inkRole);
