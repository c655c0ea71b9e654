/*
 * Draws the tree's line pictures on a 16-unit grid and hands them out by index, as pixmaps or
 * icons. MakeDrawings fills one table with a drawing per index; Plain and Coloured adapt the draw
 * functions to the common PictureDrawing signature and pass them an outline chosen from the ink.
 * FolderImage renders an entry at 16 x 16 with black ink, while FolderIcon wraps the same entries
 * in icons that follow size and palette. Separate functions choose the index from a node's
 * attributes or a drive type.
 */
#include "ui/qt/folder_images.h"

#include <QPainter>
#include <array>
#include <cstdint>

#include "chart/pie_slices.h"
#include "model/node.h"
#include "scan/drive_info.h"
#include "ui/qt/drawn_icon.h"

namespace {

constexpr int kSize = 16;

const QColor kOutline(64, 64, 64);
const QColor kFolderYellow(240, 200, 64);
const QColor kExcludedGrey(200, 200, 200);

// A drive body: a flat box seen slightly from above, with a light.
void DrawDriveBox(QPainter& p, int top, const QColor& body, const QColor& light, const QColor& outline) {
  // The lowest edge lies at `top + 8`, so 7 is the largest `top` that stays within rows 0 to 15.
  p.setPen(outline);
  p.setBrush(body.lighter(125));
  const QPolygon lid{{2, top + 3}, {4, top}, {15, top}, {13, top + 3}};
  p.drawPolygon(lid);
  p.setBrush(body);
  p.drawRect(1, top + 3, 12, 5);
  p.setBrush(body.darker(130));
  p.drawPolygon(QPolygon{{13, top + 3}, {15, top}, {15, top + 5}, {13, top + 8}});
  // Without a pen the light fills exactly 2 x 2 units; an outline would make it 3 x 3. The pen
  // stays off afterwards, so a caller that draws on must set its own.
  p.setPen(Qt::NoPen);
  p.setBrush(light);
  p.drawRect(10, top + 5, 2, 2);
}

void DrawHardDisk(QPainter& p, const QColor& outline) {
  DrawDriveBox(p, 4, QColor(176, 176, 176), QColor(0, 200, 0), outline);
}

void DrawFloppy(QPainter& p, const QColor& outline) {
  p.setPen(outline);
  p.setBrush(QColor(40, 60, 140));
  p.drawPolygon(QPolygon{{1, 1}, {13, 1}, {14, 2}, {14, 14}, {1, 14}});
  p.setBrush(QColor(200, 200, 210));
  p.drawRect(4, 1, 7, 4);
  p.setBrush(QColor(40, 60, 140));
  p.drawRect(8, 2, 2, 2);
  p.setBrush(Qt::white);
  p.drawRect(3, 8, 9, 6);
}

void DrawNetwork(QPainter& p, const QColor& outline) {
  DrawDriveBox(p, 1, QColor(176, 176, 176), QColor(0, 200, 0), outline);
  p.setPen(QPen(QColor(0, 0, 160), 1));
  p.drawLine(7, 9, 7, 13);
  p.drawLine(1, 13, 14, 13);
  p.setBrush(QColor(0, 0, 160));
  p.drawRect(6, 12, 2, 2);
}

void DrawCdRom(QPainter& p, const QColor& outline) {
  p.setRenderHint(QPainter::Antialiasing);
  // The drive goes first, since the disc reaches down to 9.5 and has to lie over the lid, which
  // starts at 7.
  DrawDriveBox(p, 7, QColor(176, 176, 176), QColor(230, 160, 0), outline);
  p.setPen(outline);
  p.setBrush(QColor(210, 220, 235));
  p.drawEllipse(QRectF(3.5, 0.5, 9, 9));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(6.5, 3.5, 3, 3));
}

void DrawRamDisk(QPainter& p, const QColor& outline) {
  p.setPen(outline);
  p.setBrush(QColor(0, 120, 60));
  p.drawRect(1, 4, 13, 7);
  p.setBrush(QColor(30, 30, 30));
  for (int x = 3; x <= 10; x += 4) p.drawRect(x, 6, 2, 3);
  p.setPen(QColor(200, 170, 40));
  // Six contacts, at x = 2, 4 and so on to 12, start just below the board's edge at row 11.
  for (int x = 2; x <= 13; x += 2) p.drawLine(x, 12, x, 14);
}

void DrawPage(QPainter& p, const QColor& fill, const QColor& outline) {
  p.setPen(outline);
  p.setBrush(fill);
  p.drawPolygon(QPolygon{{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}});
  p.setBrush(fill.lighter(150));
  // The fold shares the page's cut edge from (10, 1) to (13, 4), so the two outlines meet.
  p.drawPolygon(QPolygon{{10, 1}, {10, 4}, {13, 4}});
}

void DrawClosedFolder(QPainter& p, const QColor& fill, const QColor& outline) {
  p.setPen(outline);
  p.setBrush(fill.darker(115));
  p.drawPolygon(QPolygon{{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 13}, {1, 13}});
  p.setBrush(fill);
  // The front covers the darker back from row 6 down to their common bottom edge at 13, leaving
  // the tab in sight.
  p.drawRect(1, 6, 13, 7);
}

void DrawOpenFolder(QPainter& p, const QColor& outline) {
  p.setPen(outline);
  p.setBrush(kFolderYellow.darker(120));
  p.drawPolygon(QPolygon{{1, 3}, {6, 3}, {7, 5}, {13, 5}, {13, 13}, {1, 13}});
  p.setBrush(Qt::white);
  p.drawRect(3, 6, 8, 5);
  p.setBrush(kFolderYellow.lighter(110));
  // The flap starts at the back's lower left corner, but its upper edge is shifted three units to
  // the right, which makes it lean. Drawn last, it hides the white sheet from row 8 down.
  p.drawPolygon(QPolygon{{1, 13}, {4, 8}, {15, 8}, {12, 13}});
}

// A red disc with a white bar at the folder's lower right: "no entry".
void DrawUnreadableFolder(QPainter& p, const QColor& outline) {
  DrawClosedFolder(p, kFolderYellow, outline);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(128, 0, 0));
  p.setBrush(QColor(220, 0, 0));
  p.drawEllipse(QRectF(8.5, 7.5, 7, 7));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(10, 10.5, 4, 1.5));
}

// A grey disc with a white bar at the lower right, over a greyed folder or
// page: left out on purpose, not failed.
void DrawExcludedMark(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(96, 96, 96));
  p.setBrush(QColor(150, 150, 150));
  // The disc and bar lie where DrawUnreadableFolder puts its own, so the two marks differ by
  // colour alone.
  p.drawEllipse(QRectF(8.5, 7.5, 7, 7));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(10, 10.5, 4, 1.5));
}

void DrawExcludedFolder(QPainter& p, const QColor& outline) {
  DrawClosedFolder(p, kExcludedGrey, outline);
  DrawExcludedMark(p);
}

void DrawExcludedPage(QPainter& p, const QColor& outline) {
  DrawPage(p, kExcludedGrey, outline);
  DrawExcludedMark(p);
}

// The outline is dark grey, or the palette's light text where the ground is
// dark, so that a dark slice colour still stands out from it.
QColor Outline(const QColor& ink) { return ink.lightness() > 128 ? ink : kOutline; }

// The outline is chosen at each drawing and not when the table is built, because the ink may
// change with the palette.
PictureDrawing Plain(void (*draw)(QPainter&, const QColor&)) {
  return [draw](QPainter& p, const QColor& ink) { draw(p, Outline(ink)); };
}

// `fill` is captured by value: SliceColour returns a temporary that is gone by the time the
// drawing runs.
PictureDrawing Coloured(void (*draw)(QPainter&, const QColor&, const QColor&), const QColor& fill) {
  return [draw, fill](QPainter& p, const QColor& ink) { draw(p, fill, Outline(ink)); };
}

// Each index from 0 to 30 must get a drawing here, as calling an empty std::function throws.
std::array<PictureDrawing, kFolderImageCount> MakeDrawings() {
  std::array<PictureDrawing, kFolderImageCount> drawings;
  drawings[kImageHardDisk] = Plain(DrawHardDisk);
  drawings[kImageFloppy] = Plain(DrawFloppy);
  drawings[kImageNetwork] = Plain(DrawNetwork);
  drawings[kImageCdRom] = Plain(DrawCdRom);
  drawings[kImageRamDisk] = Plain(DrawRamDisk);
  drawings[kImageClosedFolder] = Coloured(DrawClosedFolder, kFolderYellow);
  drawings[kImageBlankPage] = Coloured(DrawPage, Qt::white);
  drawings[kImageOpenFolder] = Plain(DrawOpenFolder);
  drawings[kImageUnreadableFolder] = Plain(DrawUnreadableFolder);
  drawings[kImageExcludedFolder] = Plain(DrawExcludedFolder);
  drawings[kImageExcludedPage] = Plain(DrawExcludedPage);
  // Slice 3, for example, gets page picture 11 and folder picture 21.
  for (int i = 0; i < 10; ++i) {
    drawings[size_t(kImageSlicePage + i)] = Coloured(DrawPage, SliceColour(i));
    drawings[size_t(kImageSliceFolder + i)] = Coloured(DrawClosedFolder, SliceColour(i));
  }
  return drawings;
}

const std::array<PictureDrawing, kFolderImageCount>& Drawings() {
  static const std::array<PictureDrawing, kFolderImageCount> drawings = MakeDrawings();
  return drawings;
}

}  // namespace

// A slice outside 0 to kPieEntryMax - 1 gives an invalid colour. QColor ignores the alpha byte of
// a QRgb, so the others are opaque.
QColor SliceColour(int slice) {
  return slice >= 0 && slice < kPieEntryMax ? QColor(QRgb(SliceColors[size_t(slice)])) : QColor();
}

int ClosedFolderImage(uint32_t attr) {
  // Exclusion is tested first and wins when both bits are set.
  if ((attr & kAttrExcluded) != 0) return kImageExcludedFolder;
  return (attr & kAttrUnreadable) != 0 ? kImageUnreadableFolder : kImageClosedFolder;
}

int PageImage(uint32_t attr) { return (attr & kAttrExcluded) != 0 ? kImageExcludedPage : kImageBlankPage; }

QPixmap FolderImage(int index) {
  if (index < 0 || index >= kFolderImageCount) return QPixmap();
  return DrawPicture(Drawings()[size_t(index)], kSize, QSize(kSize, kSize), Qt::black);
}

QIcon FolderIcon(int index) {
  // The icons are made once; the copies handed out share their engines, and with them the cached
  // pixmaps.
  static const std::array<QIcon, kFolderImageCount> icons = [] {
    std::array<QIcon, kFolderImageCount> made;
    for (int i = 0; i < kFolderImageCount; ++i)
      made[size_t(i)] = DrawnIcon(Drawings()[size_t(i)], kSize, QPalette::Text);
    return made;
  }();
  return index >= 0 && index < kFolderImageCount ? icons[size_t(index)] : QIcon();
}

int RootImageForDriveType(uint32_t driveType) {
  switch (driveType) {
    case kDriveRemovable: return kImageFloppy;
    case kDriveRemote: return kImageNetwork;
    case kDriveCdRom: return kImageCdRom;
    case kDriveRamDisk: return kImageRamDisk;
    // A code without a case of its own, unknown ones included, shows as a hard disk.
    default: return kImageHardDisk;
  }
}
