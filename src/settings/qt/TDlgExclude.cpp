/*
 * Builds a fixed-size, window-modal dialog that edits exclusion patterns as text, one per line,
 * and turns the text back into rules on request. The constructor fills the controls and remembers
 * each pattern's original bytes beside the text shown for it; Rules looks lines up in that list.
 * Rules reads the controls, so it has to be called while the dialog still exists, for example as
 * it is accepted.
 */
#include "settings/qt/TDlgExclude.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "ui/qt/app_setup.h"
#include "ui/qt/help.h"
#include "ui/qt/place_control.h"

namespace {

constexpr int kClientWidth = 400;
constexpr int kClientHeight = 300;

}  // namespace

TDlgExclude::TDlgExclude(QWidget* owner, const ExcludeRules& rules) : QDialog(owner) {
  // Qt deletes the dialog once it closes, so it must be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("除外ﾊﾟﾀｰﾝ"));
  setFont(FormFont(13));
  setFixedSize(kClientWidth, kClientHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // The screen's own origin is added because it need not be 0. On a screen 1920 wide starting at
    // 0, x becomes 760.
    move(area.x() + (area.width() - kClientWidth) / 2, area.y() + (area.height() - kClientHeight) / 2);
  }
  SetHelpContext(this, kHelpContextExclude);

  lblPatterns = Place(new QLabel(QStringLiteral("読まない項目のﾊﾟﾀｰﾝ(1行に1つ):"), this), 8, 8, 384, 17);
  memPatterns = Place(new QPlainTextEdit(this), 8, 28, 384, 170);
  memPatterns->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab moves on to the next control instead of typing a tab into a pattern.
  memPatterns->setTabChangesFocus(true);
  lblPatterns->setBuddy(memPatterns);
  chkCaches = Place(new QCheckBox(QStringLiteral("CACHEDIR.TAG のあるﾃﾞｨﾚｸﾄﾘを除外"), this), 8, 206, 384, 21);
  lblNextRead =
      Place(new QLabel(QStringLiteral("変更は次の読み込みから有効になります。"), this), 8, 234, 384, 17);

  OKBtn = Place(new QPushButton(QStringLiteral("OK"), this), 224, 266, 80, 25);
  CancelBtn = Place(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this), 312, 266, 80, 25);
  OKBtn->setDefault(true);
  // An auto-default button takes over Enter while it has the focus; this leaves Enter with OK.
  CancelBtn->setAutoDefault(false);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  QStringList lines;
  for (const std::string& pattern : rules.patterns) {
    const QString text = QString::fromUtf8(pattern.data(), qsizetype(pattern.size()));
    // Bytes that are not valid UTF-8 are shown as replacement characters and can't be recovered
    // from the text, so the original is kept with it.
    shown_.emplace_back(text, pattern);
    lines.push_back(text);
  }
  memPatterns->setPlainText(lines.join(QLatin1Char('\n')));
  chkCaches->setChecked(rules.caches);
}

ExcludeRules TDlgExclude::Rules() const {
  ExcludeRules rules;
  rules.caches = chkCaches->isChecked();
  for (const QString& line : memPatterns->toPlainText().split(QLatin1Char('\n'))) {
    // An empty edit splits into one empty line, which gives no pattern. A line of blanks alone is
    // kept as a pattern.
    if (line.isEmpty()) continue;
    const auto given =
        std::find_if(shown_.begin(), shown_.end(), [&](const auto& s) { return s.first == line; });
    // A line that still matches a shown text gives back the original bytes; any other is encoded
    // as UTF-8.
    if (given != shown_.end()) {
      rules.patterns.push_back(given->second);
    } else {
      const QByteArray bytes = line.toUtf8();
      rules.patterns.emplace_back(bytes.constData(), size_t(bytes.size()));
    }
  }
  return rules;
}
