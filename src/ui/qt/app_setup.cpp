/*
 * Applies process-wide settings: font substitutions and a style on the application, and the
 * separators and date pattern in the model's SystemLocale(). FormFont asks for a family by name
 * alone, so SetUpToolkit's substitutions decide what is drawn on a machine without that font.
 */
#include "ui/qt/app_setup.h"

#include <QApplication>
#include <QFont>
#include <QProxyStyle>
#include <QStyleOption>

#include "model/text_format.h"
#include "platform/qt/system_locale.h"
#include "ui/qt/desktop_identity.h"

namespace {

// Qt 6.4's Fusion style measures a menu item that mixes half-width kana with
// an accelerator a few pixels short and elides its caption.
class WholeMenuCaptionStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    // Goes on every menu item, also those measured right: 100 wide becomes 112.
    if (type == CT_MenuItem) result.rwidth() += 12;
    return result;
  }
};

}  // namespace

QFont FormFont(int pixelSize) {
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPixelSize(pixelSize);
  return font;
}

void SetUpToolkit(QApplication& app) {
  const QStringList proportional{QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")};
  // Qt tries these in the order given when the family asked for is missing.
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), proportional);
  QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"),
                             {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
  QFont::insertSubstitutions(QStringLiteral("System"), proportional);
  // The application takes ownership of the style.
  app.setStyle(new WholeMenuCaptionStyle);
  SetUpDesktopIdentity(app);
}

void LoadSystemLocale() {
  const LocaleFacts facts = LocaleFactsOf(QLocale::system());
  SystemLocale() = {facts.thousandsSeparator, facts.decimalSeparator, facts.shortDatePattern};
}
