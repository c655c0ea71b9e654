#include "chart/qt/up_arrow_picture.h"

#include <QPainter>
#include <QPolygon>

#include "ui/qt/dark_palette.h"

QPixmap UpArrowPicture(const QPalette& palette) {
  QPixmap picture(kUpArrowPictureSize, kUpArrowPictureSize);
  picture.fill(ThemedColour(palette, Qt::white, QPalette::Base));
  QPainter painter(&picture);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ThemedColour(palette, Qt::black, QPalette::Text));
  // Head from the top centre out to both sides, then a shaft down to the foot.
  const QPolygon arrow({{10, 2}, {17, 9}, {13, 9}, {13, 17}, {7, 17}, {7, 9}, {3, 9}});
  painter.drawPolygon(arrow);
  return picture;
}
