#include "chart/qt/up_arrow_picture.h"

#include <QPainter>
#include <QPolygon>

QPixmap UpArrowPicture() {
  QPixmap picture(kUpArrowPictureSize, kUpArrowPictureSize);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  // Head from the top centre out to both sides, then a shaft down to the foot.
  const QPolygon arrow({{10, 2}, {17, 9}, {13, 9}, {13, 17}, {7, 17}, {7, 9}, {3, 9}});
  painter.drawPolygon(arrow);
  return picture;
}
