// Carries the launcher's verbs out on a Linux desktop: the previewer and the
// file manager over D-Bus, everything else through xdg-open. Programs get an
// argument list, never a shell, and paths travel as fully encoded file URLs,
// so names that are not UTF-8 arrive intact.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <string>

#include "fileops/launcher.h"

inline constexpr char kPreviewerService[] = "org.gnome.NautilusPreviewer";
inline constexpr char kPreviewerPath[] = "/org/gnome/NautilusPreviewer";
inline constexpr char kPreviewerInterface[] = "org.gnome.NautilusPreviewer2";

// file:// and every byte of `path` outside the unreserved set percent-encoded.
QString FileUrl(const std::string& path);

// Whether the previewer is running on `bus` or can be started by it.
bool PreviewerAvailable(const QDBusConnection& bus);

class DesktopLauncher : public Launcher {
 public:
  // `busName` names a connection made with QDBusConnection::connectToBus;
  // empty is the session bus. Only the name is kept, so a launcher that
  // outlives the application holds no connection.
  explicit DesktopLauncher(QString busName = {});

  // "open" with the previewer's bus name as the target shows the file named
  // by `parameters` in the previewer; "open" of a directory asks the file
  // manager first (so that a folder never opens in this program itself),
  // falling back to xdg-open, which opens anything else; "explore" asks the
  // file manager to show the target folder, falling back to xdg-open;
  // "terminal" starts the user's terminal in the target folder. Every call
  // and program runs without blocking.
  void Execute(const std::string& verb, const std::string& target, const std::string& parameters,
               const std::string& workingDirectory, Reply reply) override;

 private:
  void Preview(const std::string& path, Reply reply);
  void ShowFolder(const std::string& path, Reply reply);

  QDBusConnection Bus() const;

  QString busName_;
};

// The terminal the desktop gives: $TERMINAL (a program and its arguments)
// when it is set, else x-terminal-emulator; empty when it names no program.
QStringList TerminalCommand();

// The terminal started with `directory` (its bytes) as its working directory;
// replies as RunXdgOpen does, false when it could not enter the directory.
void RunTerminal(const std::string& directory, Launcher::Reply reply);

// xdg-open on `path`'s URL, started in `workingDirectory`. Replies true when
// it ran and did not report failure; one that is still busy after a short
// wait counts as started and is left to run.
void RunXdgOpen(const std::string& path, const std::string& workingDirectory, Launcher::Reply reply);

// xdg-open on a folder, unless the desktop's default for folders is this
// program's own entry (it would start a second one): then a failure.
void RunXdgOpenOnFolder(const std::string& path, const std::string& workingDirectory, Launcher::Reply reply);
