// The toolkit set-up at start: the forms' Japanese faces resolve to fonts
// that hold Japanese glyphs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStyle>

#include "ui/qt/app_setup.h"

namespace {

TEST(Toolkit, TheFormsFacesResolveToTheIpaGothicFonts) {
  const QStringList families = QFontDatabase::families();
  if (!families.contains("IPAPGothic") || !families.contains("IPAGothic")) {
    GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
  }
  const QString style = QApplication::style()->name();
  SetUpToolkit(*qApp);
  const struct {
    QString face;
    QString family;
  } cases[] = {
      {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")},
      {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")},
      {QStringLiteral("System"), QStringLiteral("IPAPGothic")},
  };
  for (const auto& c : cases) EXPECT_EQ(QFontInfo(QFont(c.face)).family(), c.family) << c.face.toStdString();
  EXPECT_EQ(QFontInfo(FormFont(15)).pixelSize(), 15);

  // The other tests of this program run with the toolkit as it was.
  for (const auto& c : cases) QFont::removeSubstitutions(c.face);
  QApplication::setStyle(style);
}

}  // namespace
