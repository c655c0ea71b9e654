#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/command_exclusions.h"
#include "cli/command_line.h"
#include "cli/headless.h"
#include "cli/start_path.h"
#include "mainwindow/qt/TForm1.h"
#include "platform/broken_pipe.h"
#include "platform/one_heap.h"
#include "platform/settings_location.h"
#include "platform/watched_output.h"
#include "ui/qt/TDlgMsg.h"
#include "ui/qt/app_setup.h"
#include "ui/qt/help.h"

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}

// A window run whose PATH fails before the window: the message goes to
// standard error and, where nobody watches that (started from a launcher,
// which passes the path), to the message dialog too.
int FailBeforeWindow(char** argv, const std::string& message, int status) {
  std::fputs(message.c_str(), stderr);
  if (IsWatchedOutput(STDERR_FILENO) || !HasDisplay()) return status;
  int toolkitArgc = 1;
  QApplication app(toolkitArgc, argv);
  SetUpToolkit(app);
  QApplication::setApplicationName(QStringLiteral("Moltaru"));
  ShowInfMsg(nullptr, QString::fromLocal8Bit(message).trimmed());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // A report reader that quits must not take the settings with it.
  IgnoreBrokenPipe();
  UseOneHeap();
  // Decided before any toolkit object exists: help, version and the runs
  // without a window need no display.
  const CommandLine command = ParseCommandLine(argc, argv);
  switch (command.kind) {
    case CommandKind::Help: std::fputs(UsageText().c_str(), stdout); return kExitOk;
    case CommandKind::Version: std::fputs(VersionText().c_str(), stdout); return kExitOk;
    case CommandKind::Invalid:
      // A launcher passes paths, never options: this is a caller's mistake.
      std::fprintf(stderr, "moltaru: %s\nTry 'moltaru --help'.\n", command.error.c_str());
      return kExitUsage;
    case CommandKind::Headless: {
      // A core application finds the settings file and the locale as the
      // window would, and asks nothing of a display.
      int coreArgc = 1;
      QCoreApplication core(coreArgc, argv);
      SetHelpFile(QStringLiteral("Moltaru.hlp"));
      LoadSystemLocale();
      return RunHeadless(command, SettingsFilePath(HelpFileInstalled()), SystemLocale());
    }
    case CommandKind::Window: break;
  }
  ExcludeRules commandExclusions;
  std::string failedFile;
  if (const int error = CommandExclusions(command, commandExclusions, failedFile); error != 0) {
    std::fprintf(stderr, "moltaru: %s: %s\n", failedFile.c_str(), std::strerror(error));
    return 1;
  }
  std::string path;
  if (!command.path.empty()) {
    if (const int error = ResolveStartPath(command.path, path); error != 0)
      return FailBeforeWindow(argv, "moltaru: " + command.path + ": " + std::strerror(error) + "\n",
                              kExitFailed);
  }
  // The toolkit sees no arguments: PATH is argv's bytes, never a toolkit option.
  int toolkitArgc = 1;
  QApplication app(toolkitArgc, argv);
  SetUpToolkit(app);
  QApplication::setApplicationName(QStringLiteral("Moltaru"));
  SetHelpFile(QStringLiteral("Moltaru.hlp"));
  LoadSystemLocale();
  TForm1 form;
  // After the settings file gave the saved ones.
  if (command.ExcludesGiven()) RunExclusions = std::move(commandExclusions);
  form.StartWith(path, command.importFiles);
  form.show();
  return app.exec();
}
