/*
 * Finds the HTML help file and shows its topics in a single window, opened by a call or by F1.
 * SetHelpFile has to come first, since the lookup yields nothing without a name. SetHelpContext
 * tags a window with a number; one application-wide filter catches F1, climbs to the nearest
 * tagged widget and passes that number's topic to ShowHelpTopic. The path is looked up afresh for
 * each topic shown.
 */
#include "ui/qt/help.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace {

const char* const kContextProperty = "moltaruHelpContext";

QString helpFileName;
// The window deletes itself when closed; the QPointer then becomes null, and the next topic makes
// a new window.
QPointer<QTextBrowser> helpWindow;

QStringList InstalledDataDirs() {
  QStringList dirs;
  dirs << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/moltaru"));
#ifdef MOLTARU_SHARE_DIR
  dirs << QStringLiteral(MOLTARU_SHARE_DIR);
#endif
  return dirs;
}

QString ExistingFile(const QString& dir, const QString& name) {
  const QFileInfo info(QDir(dir).filePath(name));
  return info.isFile() ? info.canonicalFilePath() : QString();
}

// F1 anywhere in a window that carries a help context opens its topic.
class HelpKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
      return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // A key press reaches the QWindow object before the focused widget. Returning false there lets
    // it travel on to the widget.
    if (widget == nullptr) return false;
    // The nearest context wins. parentWidget() also leads from a dialog to its owner, so an
    // untagged dialog takes the owner's topic.
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
      const QVariant context = w->property(kContextProperty);
      if (context.isValid()) {
        ShowHelpTopic(HelpTopicOfContext(context.toInt()));
        return true;
      }
    }
    return false;
  }
};

}  // namespace

void SetHelpFile(const QString& name) { helpFileName = name; }

QString HelpFilePath() {
  if (helpFileName.isEmpty()) return {};
  QString path = ExistingFile(QCoreApplication::applicationDirPath(), helpFileName);
  for (const QString& dir : InstalledDataDirs()) {
    // The first match is kept, so a file beside the program hides an installed one.
    if (path.isEmpty()) path = ExistingFile(dir, helpFileName);
  }
  return path;
}

bool HelpFileInstalled() {
  return !helpFileName.isEmpty() &&
         ExistingFile(QCoreApplication::applicationDirPath(), helpFileName).isEmpty() &&
         !HelpFilePath().isEmpty();
}

void ShowHelpTopic(const QString& topic) {
  const QString path = HelpFilePath();
  // A missing help file is the viewer's concern: the window says so.
  if (helpWindow == nullptr) {
    helpWindow = new QTextBrowser;
    helpWindow->setAttribute(Qt::WA_DeleteOnClose);
    helpWindow->setWindowTitle(QStringLiteral("Moltaru ヘルプ"));
    helpWindow->resize(640, 520);
    helpWindow->setOpenExternalLinks(false);
  }
  if (path.isEmpty()) {
    helpWindow->setPlainText(QStringLiteral("ヘルプファイル %1 が見つかりません").arg(helpFileName));
  } else {
    QUrl url = QUrl::fromLocalFile(path);
    url.setFragment(topic);
    helpWindow->setSource(url, QTextDocument::HtmlResource);
    helpWindow->scrollToAnchor(topic);
  }
  helpWindow->show();
  helpWindow->raise();
  helpWindow->activateWindow();
}

// With no window open this deletes a null pointer, which does nothing.
void CloseHelp() { delete helpWindow.data(); }

QTextBrowser* HelpWindow() { return helpWindow.data(); }

void SetHelpContext(QWidget* window, int context) {
  static HelpKeyFilter* filter = nullptr;
  if (filter == nullptr) {
    filter = new HelpKeyFilter(qApp);
    qApp->installEventFilter(filter);
  }
  window->setProperty(kContextProperty, context);
}

QString HelpTopicOfContext(int context) {
  switch (context) {
    case kHelpContextMain: return QStringLiteral("main");
    case kHelpContextOptionAdv: return QStringLiteral("optionadv");
    case kHelpContextSaveText: return QStringLiteral("savetext");
    case kHelpContextExclude: return QStringLiteral("exclude");
    default: return {};
  }
}
