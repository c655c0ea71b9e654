/*
 * Paints small pictures from rectangles, polygons, lines and letters on a 16 x 16 grid. Both
 * public functions wrap Draw in a closure through DrawingOf; one renders it to a pixmap with black
 * lines, the other hands it to an icon that takes its line colour from the palette. Draw picks the
 * shapes by the enum value, and later shapes cover earlier ones, so the order of the steps within
 * a case matters. Pen and brush stay set from one shape to the next until a step changes them.
 */
#include "mainwindow/qt/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include "ui/qt/dark_palette.h"
#include "ui/qt/drawn_icon.h"

namespace {

// These colours are fixed under any palette; only `ink` and the marks passed through OnButton
// adapt to it.
const QColor kFolderYellow(240, 200, 80);
const QColor kFolderEdge(150, 110, 20);
const QColor kPageEdge(90, 90, 90);
const QColor kBlue(40, 80, 200);
const QColor kRed(210, 30, 30);
const QColor kGreen(30, 150, 50);

// The outline adds one pixel to a rectangle's width and height, hence the sizes reduced by one. A
// 12 x 9 folder at (0, 6) has its body in columns 0 to 11 and rows 8 to 14, and its tab in columns
// 0 to 5 and rows 6 to 8, sharing row 8 with the body.
void DrawFolder(QPainter& p, int x, int y, int w, int h) {
  p.setPen(kFolderEdge);
  p.setBrush(kFolderYellow);
  p.drawRect(x, y + 2, w - 1, h - 3);
  p.drawRect(x, y, w / 2 - 1, 2);
}

void DrawPage(QPainter& p, int x, int y, int w, int h, const QColor& fill = Qt::white) {
  p.setPen(kPageEdge);
  p.setBrush(fill);
  // The top right corner is cut by a diagonal of 3 pixels: for an 11 x 14 page at (1, 0) it runs
  // from (8, 0) to (11, 3).
  p.drawPolygon(QPolygon({QPoint(x, y), QPoint(x + w - 4, y), QPoint(x + w - 1, y + 3),
                          QPoint(x + w - 1, y + h - 1), QPoint(x, y + h - 1)}));
}

// An arrow pointing up, its tip at (x, y).
void DrawUpArrow(QPainter& p, int x, int y, int length, const QColor& colour) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(QPolygon({QPoint(x, y), QPoint(x + 4, y + 4), QPoint(x - 4, y + 4)}));
  // The shaft starts under the 4 pixel head, so `length` counts from the tip and must be more than
  // 4. With the tip at (11, 0) and a length of 11, the shaft fills columns 10 to 12 and rows 4 to
  // 10.
  p.drawRect(x - 1, y + 4, 3, length - 4);
}

void DrawLetter(QPainter& p, const QRect& box, const QString& letter, const QColor& colour) {
  QFont font(QStringLiteral("DejaVu Sans"));
  // A size in pixels ties the letter to its box; a size in points would vary with the screen's
  // resolution.
  font.setPixelSize(box.height());
  font.setBold(true);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(box, Qt::AlignCenter, letter);
}

// A coloured mark drawn straight on the button: lightened where the lines
// are light, which is where the ground is dark.
QColor OnButton(const QColor& mark, const QColor& ink) {
  // Lightness runs from 0 to 255: black ink (0) leaves the mark as it is, white ink (255) gets the
  // lighter blend.
  return ink.lightness() > 128 ? Between(mark, Qt::white, 0.45) : mark;
}

// `ink` is the colour of the plain black lines.
void Draw(QPainter& p, ToolbarPicture picture, const QColor& ink) {
  // Each enum value has its case and there is no default, so a compiler can warn when a new
  // picture is left out.
  switch (picture) {
    case ToolbarPicture::GoUp:
      DrawFolder(p, 0, 6, 12, 9);
      DrawUpArrow(p, 11, 0, 11, kGreen);
      break;
    case ToolbarPicture::Select:
      DrawFolder(p, 4, 4, 12, 10);
      p.setPen(QPen(ink, 2));
      p.drawLine(0, 9, 9, 9);
      p.drawLine(6, 6, 9, 9);
      p.drawLine(6, 12, 9, 9);
      break;
    case ToolbarPicture::Open:
      DrawFolder(p, 0, 3, 13, 12);
      p.setPen(kFolderEdge);
      p.setBrush(kFolderYellow.lighter(120));
      // The lighter front flap covers the lower part of the body and shares its bottom row, 14.
      p.drawPolygon(QPolygon({QPoint(3, 8), QPoint(15, 8), QPoint(12, 14), QPoint(0, 14)}));
      break;
    case ToolbarPicture::View:
      DrawPage(p, 1, 0, 11, 14);
      p.setPen(QPen(ink, 2));
      p.setBrush(QColor(200, 230, 255));
      p.drawEllipse(QRect(5, 5, 7, 7));
      // The handle starts on the lens's rim: the centre 8.5 plus 3.5 x 0.71 is about 11 in both
      // directions.
      p.drawLine(11, 11, 15, 15);
      break;
    case ToolbarPicture::Explore:
      DrawFolder(p, 0, 0, 8, 6);
      DrawFolder(p, 7, 9, 9, 7);
      p.setPen(ink);
      p.drawLine(3, 6, 3, 12);
      p.drawLine(3, 12, 6, 12);
      break;
    case ToolbarPicture::Delete:
      p.setPen(QPen(OnButton(kRed, ink), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(3, 3, 12, 12);
      p.drawLine(12, 3, 3, 12);
      break;
    case ToolbarPicture::Save:
      p.setPen(ink);
      p.setBrush(kBlue);
      p.drawRect(1, 1, 13, 13);
      p.setBrush(Qt::white);
      p.drawRect(4, 1, 7, 5);
      p.setBrush(QColor(190, 190, 190));
      p.drawRect(4, 9, 7, 5);
      break;
    case ToolbarPicture::SortName:
      DrawLetter(p, QRect(0, 0, 10, 8), QStringLiteral("A"), OnButton(kBlue, ink));
      DrawLetter(p, QRect(0, 8, 10, 8), QStringLiteral("Z"), OnButton(kBlue, ink));
      p.setPen(QPen(ink, 2));
      p.drawLine(13, 1, 13, 13);
      p.drawLine(10, 10, 13, 14);
      p.drawLine(15, 11, 13, 14);
      break;
    case ToolbarPicture::SortExt:
      // The pages go from back to front, each 4 right and 3 down from the one before; the last
      // ends at column and row 15, the edge of the grid.
      DrawPage(p, 0, 0, 8, 10, QColor(255, 230, 150));
      DrawPage(p, 4, 3, 8, 10, QColor(180, 220, 255));
      DrawPage(p, 8, 6, 8, 10, QColor(200, 240, 190));
      break;
    case ToolbarPicture::SortSize:
      p.setPen(Qt::NoPen);
      p.setBrush(OnButton(kBlue, ink));
      p.drawRect(1, 2, 14, 3);
      p.drawRect(1, 7, 9, 3);
      p.drawRect(1, 12, 4, 3);
      break;
    case ToolbarPicture::SortTime:
      p.setRenderHint(QPainter::Antialiasing);
      // The hands lie on the white face: black under any palette.
      p.setPen(QPen(Qt::black, 1.5));
      p.setBrush(Qt::white);
      // The 1.5 wide pen reaches 0.75 beyond the circle, from 0.25 to 15.75, so the rim is not
      // clipped.
      p.drawEllipse(QRectF(1, 1, 14, 14));
      p.drawLine(QPointF(8, 8), QPointF(8, 3.5));
      p.drawLine(QPointF(8, 8), QPointF(11.5, 9.5));
      break;
    case ToolbarPicture::SortDir:
      DrawFolder(p, 0, 0, 11, 8);
      DrawPage(p, 6, 7, 9, 9);
      break;
    case ToolbarPicture::GraphSize:
      p.setPen(ink);
      p.drawLine(1, 1, 1, 14);
      p.setPen(Qt::NoPen);
      p.setBrush(OnButton(kBlue, ink));
      p.drawRect(2, 3, 12, 4);
      p.drawRect(2, 9, 7, 4);
      break;
    case ToolbarPicture::GraphPer:
      p.setPen(ink);
      p.setBrush(Qt::white);
      p.drawRect(0, 4, 15, 7);
      p.setPen(Qt::NoPen);
      p.setBrush(kRed);
      // Without a pen the fill covers just its own 9 x 6 pixels, columns 1 to 9 and rows 5 to 10,
      // and leaves the bar's outline intact. It lies on white, so it needs no OnButton.
      p.drawRect(1, 5, 9, 6);
      break;
    case ToolbarPicture::GraphPie: {
      p.setRenderHint(QPainter::Antialiasing);
      const QRectF circle(1, 1, 14, 14);
      p.setPen(ink);
      p.setBrush(kBlue);
      p.drawEllipse(circle);
      p.setBrush(kRed);
      // Angles are in sixteenths of a degree, counted anticlockwise from three o'clock; a negative
      // span runs clockwise. Red goes from 90 down to -30 degrees and green on to -110, which
      // leaves 160 degrees of the blue disc showing.
      p.drawPie(circle, 90 * 16, -120 * 16);
      p.setBrush(kGreen);
      p.drawPie(circle, -30 * 16, -80 * 16);
      break;
    }
    case ToolbarPicture::Help:
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawEllipse(QRectF(0, 0, 16, 16));
      DrawLetter(p, QRect(0, 1, 16, 14), QStringLiteral("?"), Qt::white);
      break;
  }
}

PictureDrawing DrawingOf(ToolbarPicture picture) {
  // The picture is captured by value, so the drawing stays valid after this call has returned.
  return [picture](QPainter& p, const QColor& ink) { Draw(p, picture, ink); };
}

}  // namespace

QPixmap ToolbarPictureOf(ToolbarPicture picture) {
  return DrawPicture(DrawingOf(picture), kToolbarPictureSize, QSize(kToolbarPictureSize, kToolbarPictureSize),
                     Qt::black);
}

QIcon ToolbarIcon(ToolbarPicture picture) {
  return DrawnIcon(DrawingOf(picture), kToolbarPictureSize, QPalette::ButtonText);
}
