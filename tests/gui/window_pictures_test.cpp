// The toolbar's and the tree's pictures at the screen's pixel ratio and
// under a dark palette.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>

#include "mainwindow/qt/folder_images.h"
#include "mainwindow/qt/toolbar_icons.h"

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

TEST(DrawnPictures, ADisabledButtonIsGreyedAndASelectedLineKeepsItsPicture) {
  const QIcon button = ToolbarIcon(ToolbarPicture::Delete);
  EXPECT_NE(button.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage(),
            button.pixmap(QSize(16, 16), 1.0).toImage());
  const QIcon line = FolderIcon(kImageSliceFolder + 3);
  EXPECT_EQ(line.pixmap(QSize(16, 16), 2.0, QIcon::Selected).toImage(),
            line.pixmap(QSize(16, 16), 2.0).toImage());
}

}  // namespace
