/*
 * Turns a drawing function into a QIcon that renders its pixmaps on demand. Painting goes through
 * pixmap(), which looks in the engine's cache by size, disabled state and ink colour, and calls
 * DrawPicture on a miss. The ink is worked out from the application palette at each request, so a
 * changed ink gets a new entry.
 */
#include "ui/qt/drawn_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <map>
#include <tuple>

#include "ui/qt/dark_palette.h"

namespace {

class DrawnIconEngine : public QIconEngine {
 public:
  DrawnIconEngine(PictureDrawing draw, int grid, QPalette::ColorRole inkRole)
      : draw_(std::move(draw)), grid_(grid), inkRole_(inkRole) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device()->devicePixelRatioF();
    // A 16 x 16 rect at ratio 1.5 needs 24 x 24 device pixels; the ratio set on the picture then
    // makes it cover 16 x 16 again.
    QPixmap picture = pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state);
    picture.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, picture);
  }

  // Qt asks for the size in device pixels when it knows the screen's ratio.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    const QPalette palette = QApplication::palette();
    const QColor ink = ThemedColour(palette, Qt::black, inkRole_);
    const auto key = std::make_tuple(size.width(), size.height(), mode == QIcon::Disabled, ink.rgba());
    const auto found = cache_.find(key);
    if (found != cache_.end()) return found->second;
    QPixmap picture = DrawPicture(draw_, grid_, size, ink);
    if (mode == QIcon::Disabled) {
      QStyleOption option;
      option.palette = palette;
      picture = QApplication::style()->generatedIconPixmap(QIcon::Disabled, picture, &option);
    }
    cache_.emplace(key, picture);
    return picture;
  }

  QIconEngine* clone() const override { return new DrawnIconEngine(*this); }

 private:
  PictureDrawing draw_;
  int grid_;
  QPalette::ColorRole inkRole_;
  std::map<std::tuple<int, int, bool, QRgb>, QPixmap> cache_;
};

}  // namespace

QPixmap DrawPicture(const PictureDrawing& draw, int grid, QSize pixels, const QColor& ink) {
  QPixmap picture(pixels);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  // The shorter side decides, so that the whole square grid fits: 24 x 32 pixels with a grid of 16
  // give 1.5.
  const qreal scale = qreal(std::min(pixels.width(), pixels.height())) / grid;
  if (scale != 1.0) painter.scale(scale, scale);
  draw(painter, ink);
  return picture;
}

QIcon DrawnIcon(PictureDrawing draw, int grid, QPalette::ColorRole inkRole) {
  return QIcon(new DrawnIconEngine(std::move(draw), grid, inkRole));
}
