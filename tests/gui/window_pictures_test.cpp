// The toolbar's and the tree's pictures at the screen's pixel ratio and
// under a dark palette.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include "mainwindow/qt/toolbar_icons.h"
#include "ui/qt/dark_palette.h"
#include "ui/qt/folder_images.h"

namespace {

QImage Upscaled(const QPixmap& picture, int factor) {
  return picture.toImage().scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// A dark palette for the test's duration.
class DarkPalette {
 public:
  DarkPalette() : saved_(QApplication::palette()) {
    QPalette dark(QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::ButtonText, QColor(220, 220, 200));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::Text, QColor(211, 218, 227));
    QApplication::setPalette(dark);
  }
  ~DarkPalette() { QApplication::setPalette(saved_); }

 private:
  QPalette saved_;
};

TEST(DrawnPictures, AreDrawnAfreshAtTwiceThePixelRatio) {
  struct Case {
    const char* what;
    QIcon icon;
    QPixmap atOne;
  };
  // Pictures with curves or letters: a 1x picture blown up would show its steps.
  const Case cases[] = {
      {"help button", ToolbarIcon(ToolbarPicture::Help), ToolbarPictureOf(ToolbarPicture::Help)},
      {"time button", ToolbarIcon(ToolbarPicture::SortTime), ToolbarPictureOf(ToolbarPicture::SortTime)},
      {"CD-ROM line", FolderIcon(kImageCdRom), FolderImage(kImageCdRom)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QPixmap one = c.icon.pixmap(QSize(16, 16), 1.0);
    EXPECT_EQ(one.toImage(), c.atOne.toImage()) << "1x stays exactly as it was";
    const QPixmap two = c.icon.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(two.size(), QSize(32, 32));
    EXPECT_EQ(two.devicePixelRatio(), 2.0);
    EXPECT_NE(two.toImage().convertToFormat(QImage::Format_ARGB32),
              Upscaled(c.atOne, 2).convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(c.icon.pixmap(QSize(16, 16), 1.5).size(), QSize(24, 24));
  }
}

TEST(DrawnPictures, ToolbarLinesTakeThePalettesButtonTextUnderADarkPalette) {
  // Select: a folder with a black arrow whose shaft runs along y = 9.
  const QColor light =
      ToolbarIcon(ToolbarPicture::Select).pixmap(QSize(16, 16), 1.0).toImage().pixelColor(1, 9);
  EXPECT_EQ(light, QColor(Qt::black));
  DarkPalette dark;
  const QImage shown = ToolbarIcon(ToolbarPicture::Select).pixmap(QSize(16, 16), 1.0).toImage();
  EXPECT_EQ(shown.pixelColor(1, 9), QColor(220, 220, 200));
  // The coloured marks keep their colour.
  EXPECT_EQ(shown.pixelColor(10, 12), ToolbarPictureOf(ToolbarPicture::Select).toImage().pixelColor(10, 12));
}

// The pixels of the icon at 1x, laid on `ground`, that stand out from it.
int StandingOut(const QIcon& icon, const QColor& ground) {
  QImage shown(16, 16, QImage::Format_ARGB32);
  shown.fill(ground);
  QPainter(&shown).drawPixmap(0, 0, icon.pixmap(QSize(16, 16), 1.0));
  int standing = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) standing += ContrastRatio(shown.pixelColor(x, y), ground) >= 3.0;
  return standing;
}

// Most of a picture's marks must stand out, not a stray pixel.
TEST(DrawnPictures, EveryPictureStandsOutOnADarkGround) {
  DarkPalette dark;
  const QPalette palette = QApplication::palette();
  for (int i = 0; i < kToolbarPictureCount; ++i)
    EXPECT_GE(StandingOut(ToolbarIcon(ToolbarPicture(i)), palette.color(QPalette::Button)), 12)
        << "button " << i;
  for (int i = 0; i < kFolderImageCount; ++i)
    EXPECT_GE(StandingOut(FolderIcon(i), palette.color(QPalette::Base)), 12) << "tree picture " << i;
}

TEST(DrawnPictures, ADisabledButtonIsGreyedAndASelectedLineKeepsItsPicture) {
  const QIcon button = ToolbarIcon(ToolbarPicture::Delete);
  EXPECT_NE(button.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage(),
            button.pixmap(QSize(16, 16), 1.0).toImage());
  const QIcon line = FolderIcon(kImageSliceFolder + 3);
  EXPECT_EQ(line.pixmap(QSize(16, 16), 2.0, QIcon::Selected).toImage(),
            line.pixmap(QSize(16, 16), 2.0).toImage());
}

}  // namespace
