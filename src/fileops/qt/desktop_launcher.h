// Carries the launcher's verbs out on a Linux desktop: the previewer and the
// file manager over D-Bus, everything else through xdg-open. Programs get an
// argument list, never a shell, and paths travel as fully encoded file URLs,
// so names that are not UTF-8 arrive intact.
#pragma once

#include <QDBusConnection>
#include <QString>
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
  // file manager to show the target folder, falling back to xdg-open. Every
  // call and program runs without blocking.
  void Execute(const std::string& verb, const std::string& target, const std::string& parameters,
               const std::string& workingDirectory, Reply reply) override;

 private:
  void Preview(const std::string& path, Reply reply);
  void ShowFolder(const std::string& path, Reply reply);

  QDBusConnection Bus() const;

  QString busName_;
};

// xdg-open on `path`'s URL, started in `workingDirectory`. Replies true when
// it ran and did not report failure; one that is still busy after a short
// wait counts as started and is left to run.
void RunXdgOpen(const std::string& path, const std::string& workingDirectory, Launcher::Reply reply);
