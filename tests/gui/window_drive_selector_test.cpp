// The drive selector: mount points that differ only at their end stay apart
// in the 141-pixel box, the open list shows whole lines, and the tooltip
// names the selected drive in full.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "mainwindow/qt/drive_combo_box.h"
#include "ui/qt/app_setup.h"

namespace {

// Fills a narrow drive box with one short and three long mount points, then checks what it shows
// closed, open and in its tooltip. A drive is selected by its mount point, while the texts
// compared also carry the file system in brackets. This hint is the tooltip's fixed first part,
// and the selected line follows it.
const QString kHint = QStringLiteral("ﾄﾞﾗｲﾌﾞを選択してｽﾀｰﾄ");

class DriveSelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.setFont(FormFont(12));
    // The width of 141 pixels matters: the long texts must not fit, or nothing would be shortened.
    box.setGeometry(8, 4, 141, 20);
    box.setToolTip(kHint);
    box.SetDrives({{"/", QStringLiteral("/ [ext4]")},
                   {"/media/user/disk1", QStringLiteral("/media/user/disk1 [ext4]")},
                   {"/media/user/disk2", QStringLiteral("/media/user/disk2 [ext4]")},
                   {"/media/user/disk3", QStringLiteral("/media/user/disk3 [vfat]")}});
    box.show();
  }
  DriveComboBox box;
};

TEST_F(DriveSelectorTest, TheClosedBoxKeepsTheEndOfTheMountPoint) {
  QStringList shown;
  for (const char* letter : {"/media/user/disk1", "/media/user/disk2", "/media/user/disk3"}) {
    ASSERT_TRUE(box.SelectLetter(letter));
    const QString text = box.ShownText();
    ASSERT_NE(text, box.currentText()) << "the box is wide enough for the whole text; the test shows nothing";
    EXPECT_TRUE(text.startsWith(QChar(0x2026))) << text.toStdString();
    // Without its leading ellipsis (U+2026) the text must be an exact tail of the full one, as
    // "/disk1 [ext4]" would be.
    EXPECT_TRUE(box.currentText().endsWith(text.mid(1))) << text.toStdString();
    shown << text;
  }
  EXPECT_TRUE(shown[0].contains(QStringLiteral("disk1"))) << shown[0].toStdString();
  EXPECT_NE(shown[0], shown[1]);
  EXPECT_NE(shown[1], shown[2]);
  ASSERT_TRUE(box.SelectLetter("/"));
  // A text that fits is shown unchanged, with no ellipsis.
  EXPECT_EQ(box.ShownText(), QStringLiteral("/ [ext4]"));
}

TEST_F(DriveSelectorTest, TheOpenListShowsEveryLineWhole) {
  box.showPopup();
  QAbstractItemView* list = box.view();
  // The list's width is measured only once its window is really on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window(), 60000));
  EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
  for (int row = 0; row < box.count(); ++row) {
    const QString text = box.itemText(row);
    EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(text)) << text.toStdString();
  }
  box.hidePopup();
}

TEST_F(DriveSelectorTest, TheTooltipIsTheHintAndTheWholeSelectedText) {
  ASSERT_TRUE(box.SelectLetter("/media/user/disk2"));
  EXPECT_EQ(box.ShownToolTip(), kHint + QStringLiteral("\n/media/user/disk2 [ext4]"));
  QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), box.mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(&box, &help);
  // The tooltip may appear with a delay, so the test waits for it before reading its text.
  EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 60000));
  EXPECT_EQ(QToolTip::text(), kHint + QStringLiteral("\n/media/user/disk2 [ext4]"));
  // QToolTip is shared by the whole application, so it is hidden before another test runs.
  QToolTip::hideText();
}

}  // namespace
