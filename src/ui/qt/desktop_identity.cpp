/*
 * Gives the application its desktop file name, window icon and Japanese Qt texts in one call,
 * which needs an existing QApplication because the translator is made its child.
 */
#include "ui/qt/desktop_identity.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

QIcon ProgramIcon() {
  // The resources live in a static library: without this the linker may drop them.
  Q_INIT_RESOURCE(moltaru);
  return QIcon(QStringLiteral(":/icons/io.moltaru.Moltaru.svg"));
}

QTranslator* LoadQtJapanese(QApplication& app) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QApplication::installTranslator(translator)) {
    // The application, as its parent, would otherwise keep the unused translator until exit.
    delete translator;
    return nullptr;
  }
  return translator;
}

void SetUpDesktopIdentity(QApplication& app) {
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
  QApplication::setWindowIcon(ProgramIcon());
  LoadQtJapanese(app);
}
