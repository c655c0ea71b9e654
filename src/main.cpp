#include <QApplication>

#include "mainwindow/qt/TForm1.h"
#include "mainwindow/qt/app_setup.h"
#include "mainwindow/qt/help.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetUpToolkit(app);
  QApplication::setApplicationName(QStringLiteral("Moltaru"));
  SetHelpFile(QStringLiteral("Moltaru.hlp"));
  LoadSystemLocale();
  TForm1 form;
  form.show();
  return app.exec();
}
