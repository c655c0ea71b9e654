// The drive information dialog widens for figures of any width, its frames,
// units and everything right of them moving by what the figures need.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

#include "model/text_format.h"
#include "scan/drive_info.h"
#include "scan/qt/TDlgDrvInfo.h"

namespace {

// The width in pixels of the label's text in its own font. Blanks in the text count too, since
// nothing is trimmed.
int Needed(const QLabel* label) { return QFontMetrics(label->font()).horizontalAdvance(label->text()); }

// Finds the labels by the text they show, for the unit labels that the test has no member for. The
// result is empty when none matches, so callers check the size or rely on one being there.
std::vector<QLabel*> LabelsReading(const QWidget* dialog, const QString& text) {
  std::vector<QLabel*> found;
  for (QLabel* l : dialog->findChildren<QLabel*>())
    if (l->text() == text) found.push_back(l);
  return found;
}

TEST(DriveInfoDialogWidth, FitsEveryFigureWhole) {
  // Total bytes are clusters times bytes per sector, with one sector to a cluster: 2,000,000 x
  // 4096 = 8,192,000,000. The last case uses factor 1 so that the product is the largest signed
  // 64-bit number and does not overflow.
  struct Case {
    const char* what;
    uint32_t bytesPerSector;
    uint64_t total, used, free;
    const char* totalBytes;
  } cases[] = {
      {"8 GB", 4096, 2'000'000, 1'500'000, 500'000, "8,192,000,000"},
      {"2 TB", 4096, 536'870'912, 268'435'456, 268'435'456, "2,199,023,255,552"},
      {"the largest figure", 1, INT64_MAX, INT64_MAX, INT64_MAX, "9,223,372,036,854,775,807"},
  };
  // DriveInfo is global and the dialog reads it, so it is put back at the end for the tests that
  // follow.
  const TDriveInfo saved = DriveInfo;
  // The expected figures have commas between groups of three, so the machine's own number format
  // must not take part.
  SystemLocale() = LocaleFormat{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so that no field left over from the case before can shape the dialog.
    DriveInfo = TDriveInfo{};
    DriveInfo.Letter = "/";
    DriveInfo.MountPoint = "/";
    DriveInfo.SectorsPerCluster = 1;
    DriveInfo.BytesPerSector = c.bytesPerSector;
    DriveInfo.ClusterBytes = static_cast<int32_t>(c.bytesPerSector);
    DriveInfo.TotalClusters = c.total;
    DriveInfo.UsedClusters = c.used;
    DriveInfo.FreeClusters = c.free;
    auto* dialog = new TDlgDrvInfo(nullptr);
    EXPECT_EQ(dialog->lblTotalBytes->text().trimmed(), QString::fromLatin1(c.totalBytes));

    const QLabel* bytes[] = {dialog->lblUsedBytes, dialog->lblFreeBytes, dialog->lblTotalBytes};
    const QLabel* clusters[] = {dialog->lblCluBytes, dialog->lblTotalClu};
    int bytesNeed = 0, clustersNeed = 0;
    for (const QLabel* l : bytes) {
      EXPECT_GE(l->width(), Needed(l)) << l->text().toStdString();
      // The room a figure needs beyond 120, with one pixel to spare: a text of 150 pixels gives
      // 150 + 1 - 120 = 31. The widest of the three decides, and shorter ones leave it at 0.
      bytesNeed = std::max(bytesNeed, Needed(l) + 1 - 120);
    }
    for (const QLabel* l : clusters) {
      EXPECT_GE(l->width(), Needed(l)) << l->text().toStdString();
      EXPECT_EQ(l->geometry().right(), dialog->lblTotalClu->geometry().right()) << "right edges stay in line";
    }
    // The two cluster figures have different starting widths but move together, so the larger need
    // counts: texts of 80 and 110 pixels give 9 and 7, hence 9.
    clustersNeed = std::max({0, Needed(dialog->lblCluBytes) + 1 - 72, Needed(dialog->lblTotalClu) + 1 - 104});
    // The old size is the least; beyond it, exactly what the figures need.
    EXPECT_EQ(dialog->width(), 515 + std::max(0, bytesNeed) + clustersNeed);
    EXPECT_EQ(dialog->height(), 241);

    // Units right of their figures, the left frame around the byte figures,
    // the right frame right of the left one, the OK button inside.
    const std::vector<QLabel*> byteUnits = LabelsReading(dialog, QStringLiteral("ﾊﾞｲﾄ"));
    // Three for the byte figures and one for the bytes per cluster. The cluster count has a unit
    // of its own, looked up further down.
    ASSERT_EQ(byteUnits.size(), 4u);
    std::vector<QFrame*> frames;
    // QLabel derives from QFrame, so the search returns the labels as well and they have to be
    // sifted out.
    for (QFrame* f : dialog->findChildren<QFrame*>())
      if (qobject_cast<QLabel*>(f) == nullptr) frames.push_back(f);
    ASSERT_EQ(frames.size(), 2u);
    // The order of the children says nothing about their place, so the frames are sorted by x:
    // index 0 is the left one from here on.
    std::sort(frames.begin(), frames.end(), [](QFrame* a, QFrame* b) { return a->x() < b->x(); });
    for (const QLabel* l : bytes) EXPECT_LE(l->geometry().right(), frames[0]->geometry().right());
    const QLabel* figures[] = {bytes[0], bytes[1], bytes[2], clusters[0], clusters[1]};
    for (const QLabel* unit : byteUnits) {
      // A unit belongs to the figure at nearly the same height, within 4 pixels. The byte figures
      // come first in the list, so where both columns have a figure at that height the unit is
      // measured against the byte figure.
      const auto figure = std::find_if(std::begin(figures), std::end(figures),
                                       [unit](const QLabel* f) { return std::abs(f->y() - unit->y()) <= 4; });
      ASSERT_NE(figure, std::end(figures)) << unit->y();
      EXPECT_GT(unit->x(), (*figure)->geometry().right()) << unit->y();
    }
    EXPECT_GT(LabelsReading(dialog, QStringLiteral("個")).front()->x(),
              dialog->lblTotalClu->geometry().right());
    EXPECT_GT(frames[1]->x(), frames[0]->geometry().right());
    EXPECT_GE(frames[1]->geometry().right(),
              LabelsReading(dialog, QStringLiteral("個")).front()->geometry().right());
    EXPECT_GT(dialog->lblDriveType->x(), dialog->lblUsedBytes->geometry().right());
    EXPECT_LE(dialog->OKBtn->geometry().right(), dialog->width());
    // The margin right of the button must stay as it is at the least width. In Qt, right() is x +
    // width - 1, so the old edge is 423 + 75 - 1 = 497 and the margin 515 - 497 = 18.
    EXPECT_EQ(dialog->width() - dialog->OKBtn->geometry().right(), 515 - (423 + 75 - 1));
    delete dialog;
  }
  DriveInfo = saved;
}

// A mount point is shown as its characters: markup escaped in the tooltip,
// one line in both.
TEST(DriveInfoDialogText, TheDriveIsPlainTextOnOneLine) {
  const TDriveInfo saved = DriveInfo;
  DriveInfo = TDriveInfo{};
  // Holds a tag, an ampersand and a line break at once, the three things that could change how the
  // name is drawn.
  DriveInfo.Letter = "/<b>&\ny";
  DriveInfo.MountPoint = DriveInfo.Letter;
  auto* dialog = new TDlgDrvInfo(nullptr);
  EXPECT_EQ(dialog->lblDrive->textFormat(), Qt::PlainText);
  // The line break must show as the visible sign U+240A, while the tag and the ampersand stay as
  // typed.
  EXPECT_EQ(dialog->lblDrive->text().toStdString(), "/<b>&\u240ay");
  // Rendering the tooltip undoes its escaping, so it can be compared with the plain name. A tag
  // left unescaped would be taken as markup and be missing from the text.
  QTextDocument shown;
  shown.setHtml(dialog->lblDrive->toolTip());
  EXPECT_EQ(shown.toPlainText().toStdString(), "/<b>&\u240ay") << "the tooltip as Qt renders it";
  delete dialog;
  DriveInfo = saved;
}

// The dialog follows DriveInfo at every paint: a narrower drive later gives
// back the room.
TEST(DriveInfoDialogWidth, ShrinksBackToTheLeastWhenTheFiguresDo) {
  const TDriveInfo saved = DriveInfo;
  DriveInfo = TDriveInfo{};
  DriveInfo.SectorsPerCluster = 1;
  DriveInfo.BytesPerSector = 1;
  DriveInfo.TotalClusters = INT64_MAX;
  auto* dialog = new TDlgDrvInfo(nullptr);
  // Proves that the large figure did widen the dialog, without which the later return to 515 would
  // mean nothing.
  EXPECT_GT(dialog->width(), 515);
  DriveInfo.TotalClusters = 1000;
  // The dialog is never shown here, so no paint event comes to refresh it and the figures are set
  // by a direct call.
  dialog->ShowFigures();
  EXPECT_EQ(dialog->width(), 515);
  delete dialog;
  DriveInfo = saved;
}

}  // namespace
