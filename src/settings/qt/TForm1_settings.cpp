// Loading and saving the settings file, and the advanced options dialog.
#include <QGuiApplication>
#include <QListView>
#include <QMessageBox>
#include <QScreen>

#include "mainwindow/qt/TForm1.h"
#include "mainwindow/qt/help.h"
#include "mainwindow/qt/scale_ruler.h"
#include "mainwindow/qt/size_list_view.h"
#include "mainwindow/qt/splitter_button.h"
#include "mainwindow/qt/status_panels.h"
#include "platform/settings_location.h"
#include "scan/drive_info.h"
#include "settings/options.h"
#include "settings/qt/TFormOption.h"
#include "settings/settings_file.h"
#include "settings/window_fit.h"

namespace {
std::string SettingsPath() { return SettingsFilePath(HelpFileInstalled()); }
}  // namespace

void TForm1::LoadSettings() {
  const TGeneralSettings general = ReadSettingsFile(SettingsPath());
  BtnCenter->move(general.Center, BtnCenter->y());
  SelectDrive(ValidDrive(general.Drive));

  // A size of 0 or less has no meaning for a font: the designed size stays.
  if (Options.FontSize > 0) {
    QFont font = TreeView1->font();
    font.setPointSize(Options.FontSize);
    TreeView1->setFont(font);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{GrdVal, StatusBar1, pntScale})
    w->setFont(TreeView1->font());

  // The placement, pulled onto the screen, is the first normal placement.
  // The window is not shown yet and has no frame, so its size is its outer
  // size. It is set before the window is maximized, because a resize takes
  // a window out of the maximized state.
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const TWindowBounds b = FitToScreen({general.Top, general.Left, general.Width, general.Height},
                                      screen.width(), screen.height());
  move(b.left, b.top);
  resize(b.width, b.height);
  MainWindowPlacement = {b.top, b.left, b.width, b.height};
  if (general.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::SaveSettings() {
  TGeneralSettings general;
  general.Top = MainWindowPlacement.Top;
  general.Left = MainWindowPlacement.Left;
  general.Width = MainWindowPlacement.Width;
  general.Height = MainWindowPlacement.Height;
  general.Drive = SelectedDrive();
  general.Center = BtnCenter->x();
  general.Maximized = isMaximized();
  const std::string path = SettingsPath();
  if (!WriteSettingsFile(path, general))
    QMessageBox::critical(nullptr, QStringLiteral("Moltaru"),
                          QStringLiteral("Unable to write to %1").arg(QString::fromStdString(path)));
}

void TForm1::ShowOptionDialog() {
  auto* dialog = new TFormOption(this, {
                                           [this] { return CurrentNode; },
                                           [this](s_flinfo* dir) { ShowDirectory(dir); },
                                           [this] { BtnStartClick(); },
                                       });
  dialog->exec();
}
