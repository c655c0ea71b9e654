#include "fileops/qt/desktop_launcher.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The previewer and the file manager may have to be started by the bus first.
constexpr int kBusCallMs = 10000;
// xdg-open normally hands over and returns at once; one that still runs
// after this has started its program in the foreground.
constexpr int kOpenWaitMs = 3000;

constexpr char kFileManagerService[] = "org.freedesktop.FileManager1";
constexpr char kFileManagerPath[] = "/org/freedesktop/FileManager1";

bool Succeeded(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage; }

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
  const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
  return activatable.isValid() && activatable.value().contains(name);
}

DesktopLauncher::DesktopLauncher(QString busName) : busName_(std::move(busName)) {}

QDBusConnection DesktopLauncher::Bus() const {
  return busName_.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(busName_);
}

bool DesktopLauncher::Execute(const std::string& verb, const std::string& target,
                              const std::string& parameters, const std::string& workingDirectory) {
  if (verb == "open" && target == kPreviewerService) return Preview(parameters);
  if (verb == "open") return RunXdgOpen(target, workingDirectory);
  if (verb == "explore") return ShowFolder(target) || RunXdgOpen(target, workingDirectory);
  return false;
}

bool DesktopLauncher::Preview(const std::string& path) {
  QDBusConnection bus = Bus();
  if (!bus.isConnected()) return false;
  // Newer previewers take an activation token as a fourth argument, older
  // ones only three; try the newer form first.
  QDBusMessage call = QDBusMessage::createMethodCall(kPreviewerService, kPreviewerPath, kPreviewerInterface,
                                                     QStringLiteral("ShowFile"));
  call << FileUrl(path) << QString() << false << QString();
  if (Succeeded(bus.call(call, QDBus::Block, kBusCallMs))) return true;
  call.setArguments({FileUrl(path), QString(), false});
  return Succeeded(bus.call(call, QDBus::Block, kBusCallMs));
}

bool DesktopLauncher::ShowFolder(const std::string& path) {
  QDBusConnection bus = Bus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kFileManagerService, kFileManagerPath,
                                                     kFileManagerService, QStringLiteral("ShowFolders"));
  call << QStringList{FileUrl(path)} << QString();
  return Succeeded(bus.call(call, QDBus::Block, kBusCallMs));
}

bool RunXdgOpen(const std::string& path, const std::string& workingDirectory) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (program.isEmpty()) return false;
  auto* process = new QProcess;
  process->setProgram(program);
  process->setArguments({FileUrl(path)});
  process->setWorkingDirectory(WorkingDirectory(workingDirectory));
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  process->start();
  if (!process->waitForStarted()) {
    delete process;
    return false;
  }
  if (!process->waitForFinished(kOpenWaitMs)) {
    // Left running, unowned, so that the program is not killed with it.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
  }
  const bool ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
  delete process;
  return ok;
}
