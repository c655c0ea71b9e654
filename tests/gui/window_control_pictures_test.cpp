// The symbols that stand for control characters in names have a glyph in
// the fonts the program finds, so they are drawn, not shown as boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include "model/display_text.h"

namespace {

TEST(ControlPictures, EverySymbolANameShowsHasAGlyph) {
  const QString shown = QString::fromStdString(OneLineText("a\nb\tc\rd\x1b"));
  ASSERT_TRUE(shown.contains(QChar(0x240A)) && shown.contains(QChar(0x2409)));
  QTextLayout layout(shown, QApplication::font());
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  int glyphs = 0;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    for (const quint32 index : run.glyphIndexes()) {
      EXPECT_NE(index, 0u) << "a missing glyph in " << run.rawFont().familyName().toStdString();
      ++glyphs;
    }
  }
  EXPECT_EQ(glyphs, shown.size());
  for (const char16_t symbol : {u'\u240A', u'\u2409', u'\u240D', u'\u241B'}) {
    QTextLayout one(QString(QChar(symbol)), QApplication::font());
    one.beginLayout();
    one.createLine();
    one.endLayout();
    const QList<QGlyphRun> runs = one.glyphRuns();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs.front().rawFont().supportsCharacter(QChar(symbol)))
        << std::hex << int(symbol) << " falls to " << runs.front().rawFont().familyName().toStdString();
  }
}

}  // namespace
