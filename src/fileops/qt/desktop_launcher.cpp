#include "fileops/qt/desktop_launcher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>
#include <utility>

#include "ui/qt/desktop_identity.h"

namespace {

// The previewer and the file manager may have to be started by the bus first.
constexpr int kBusCallMs = 10000;
// xdg-open normally hands over and ends at once; one that still runs after
// this has started its program in the foreground.
constexpr int kOpenWaitMs = 3000;
// What a started program's process ends with when it cannot enter the folder
// it was to start in (the shells' "cannot execute").
constexpr int kCannotEnterStatus = 126;

// The interface bears the same name, so ShowFolder passes this constant for both.
constexpr char kFileManagerService[] = "org.freedesktop.FileManager1";
constexpr char kFileManagerPath[] = "/org/freedesktop/FileManager1";

// Sends `call` and tells `done` whether it was answered without an error.
void CallThen(QDBusConnection& bus, const QDBusMessage& call, Launcher::Reply done) {
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kBusCallMs));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, done = std::move(done)] {
    // The handler still asks the watcher for its error, so deletion is put off until control is
    // back in the event loop.
    watcher->deleteLater();
    done(!watcher->isError());
  });
}

// stat follows links, so a link to a directory counts as one. A path that cannot be examined
// counts as no directory, which sends "open" to xdg-open.
bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A working directory only when its name survives the trip through QString.
QString WorkingDirectory(const std::string& path) {
  const QByteArray bytes = QByteArray::fromStdString(path);
  const QString name = QFile::decodeName(bytes);
  return QFile::encodeName(name) == bytes ? name : QString();
}

}  // namespace

QString FileUrl(const std::string& path) {
  return QStringLiteral("file://") +
         QString::fromLatin1(QByteArray::fromStdString(path).toPercentEncoding("/"));
}

bool PreviewerAvailable(const QDBusConnection& bus) {
  if (!bus.isConnected() || bus.interface() == nullptr) return false;
  const QString name = QString::fromLatin1(kPreviewerService);
  if (bus.interface()->isServiceRegistered(name).value()) return true;
  // A previewer that is not running still counts if the bus can start it; a failed query counts as
  // not available.
  const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
  return activatable.isValid() && activatable.value().contains(name);
}

DesktopLauncher::DesktopLauncher(QString busName) : busName_(std::move(busName)) {}

QDBusConnection DesktopLauncher::Bus() const {
  // Looks the connection up afresh at each call. A name that is not known gives an unconnected
  // object, which Preview and ShowFolder answer with false.
  return busName_.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(busName_);
}

void DesktopLauncher::Execute(const std::string& verb, const std::string& target,
                              const std::string& parameters, const std::string& workingDirectory,
                              Reply reply) {
  if (verb == "open" && target == kPreviewerService) return Preview(parameters, std::move(reply));
  const bool folder = verb == "explore" || (verb == "open" && IsDirectory(target));
  if (folder) {
    ShowFolder(target, [target, workingDirectory, reply = std::move(reply)](bool shown) {
      if (shown) {
        reply(true);
      } else {
        RunXdgOpenOnFolder(target, workingDirectory, reply);
      }
    });
    return;
  }
  if (verb == "open") return RunXdgOpen(target, workingDirectory, std::move(reply));
  if (verb == "terminal") return RunTerminal(target, std::move(reply));
  reply(false);
}

void DesktopLauncher::Preview(const std::string& path, Reply reply) {
  QDBusConnection bus = Bus();
  if (!bus.isConnected()) return reply(false);
  // Newer previewers take an activation token as a fourth argument, older
  // ones only three; try the newer form first.
  QDBusMessage call = QDBusMessage::createMethodCall(kPreviewerService, kPreviewerPath, kPreviewerInterface,
                                                     QStringLiteral("ShowFile"));
  call << FileUrl(path) << QString() << false << QString();
  const QString name = busName_;
  // Any error leads to the second try, not just a wrong number of arguments. If both calls run
  // into the 10000 ms limit, the failure is reported after about 20 seconds. The lambda is mutable
  // because it changes the call and moves the reply out.
  CallThen(bus, call, [name, call, reply = std::move(reply)](bool shown) mutable {
    if (shown) return reply(true);
    QDBusConnection again = name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
    call.setArguments({call.arguments().at(0), QString(), false});
    CallThen(again, call, std::move(reply));
  });
}

void DesktopLauncher::ShowFolder(const std::string& path, Reply reply) {
  QDBusConnection bus = Bus();
  if (!bus.isConnected()) return reply(false);
  QDBusMessage call = QDBusMessage::createMethodCall(kFileManagerService, kFileManagerPath,
                                                     kFileManagerService, QStringLiteral("ShowFolders"));
  call << QStringList{FileUrl(path)} << QString();
  CallThen(bus, call, std::move(reply));
}

namespace {

// Runs `program` without waiting for it. Replies true when it ran and did not
// report failure; one that is still busy after a short wait counts as started
// and is left to run. `enter`: a directory whose bytes the program must start
// in; otherwise `workingDirectory` is taken when it can be.
void StartProgram(const QString& program, const QStringList& arguments, const std::string& workingDirectory,
                  const std::string& enter, Launcher::Reply reply) {
  auto* process = new QProcess;
  process->setProgram(program);
  process->setArguments(arguments);
  if (enter.empty()) {
    process->setWorkingDirectory(WorkingDirectory(workingDirectory));
  } else {
    // Entered in the child itself: a name that is not UTF-8 survives no QString.
    process->setChildProcessModifier([enter] {
      if (chdir(enter.c_str()) != 0) _exit(kCannotEnterStatus);
    });
  }
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  // The first of: failed to start, finished, still running after the wait.
  auto once = std::make_shared<Launcher::Reply>(std::move(reply));
  const auto answer = [once](bool started) {
    if (*once) std::exchange(*once, nullptr)(started);
  };
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [process, answer](QProcess::ProcessError error) {
                     if (error != QProcess::FailedToStart) return;
                     answer(false);
                     process->deleteLater();
                   });
  QObject::connect(process, &QProcess::finished, process,
                   [process, answer](int code, QProcess::ExitStatus status) {
                     answer(status == QProcess::NormalExit && code == 0);
                     process->deleteLater();
                   });
  // Left running, unowned, so that the program is not killed with it.
  QTimer::singleShot(kOpenWaitMs, process, [answer] { answer(true); });
  process->start();
}

}  // namespace

QStringList TerminalCommand() {
  const QByteArray chosen = qgetenv("TERMINAL");
  QStringList command = chosen.trimmed().isEmpty() ? QStringList{QStringLiteral("x-terminal-emulator")}
                                                   : QProcess::splitCommand(QFile::decodeName(chosen));
  if (command.isEmpty()) return {};
  const QString program = QStandardPaths::findExecutable(command.front());
  if (program.isEmpty()) return {};
  command.front() = program;
  return command;
}

void RunTerminal(const std::string& directory, Launcher::Reply reply) {
  QStringList command = TerminalCommand();
  if (command.isEmpty() || directory.empty()) return reply(false);
  const QString program = command.takeFirst();
  StartProgram(program, command, directory, directory, std::move(reply));
}

void RunXdgOpenOnFolder(const std::string& path, const std::string& workingDirectory, Launcher::Reply reply) {
  const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (query.isEmpty()) return RunXdgOpen(path, workingDirectory, std::move(reply));
  auto* process = new QProcess;
  process->setProgram(query);
  process->setArguments(
      {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("inode/directory")});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  auto once = std::make_shared<Launcher::Reply>(std::move(reply));
  const auto go = [path, workingDirectory, once](bool maybeOurs) {
    if (!*once) return;
    Launcher::Reply reply = std::exchange(*once, nullptr);
    if (maybeOurs) return reply(false);
    RunXdgOpen(path, workingDirectory, std::move(reply));
  };
  QObject::connect(process, &QProcess::errorOccurred, process, [process, go](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    go(false);
    process->deleteLater();
  });
  QObject::connect(process, &QProcess::finished, process, [process, go] {
    const QString handler = QString::fromLocal8Bit(process->readAllStandardOutput()).trimmed();
    go(handler == QLatin1String(kDesktopFileName) + QLatin1String(".desktop"));
    process->deleteLater();
  });
  // A query that does not answer leaves it unknown whose the default is.
  QTimer::singleShot(kOpenWaitMs, process, [process, go] {
    go(true);
    process->kill();
  });
  process->start();
}

void RunXdgOpen(const std::string& path, const std::string& workingDirectory, Launcher::Reply reply) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (program.isEmpty()) return reply(false);
  StartProgram(program, {FileUrl(path)}, workingDirectory, {}, std::move(reply));
}
