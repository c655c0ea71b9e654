// How the desktop knows the program: the name of its desktop entry (which
// docks, task switchers and Wayland compositors match its windows to), its
// icon, and Qt's own dialogs speaking Japanese like the rest.
#pragma once

#include <QIcon>

class QApplication;
class QTranslator;

inline constexpr char kDesktopFileName[] = "io.moltaru.Moltaru";

// The project's icon, drawn from its SVG at whatever size is asked for.
QIcon ProgramIcon();

// Loads Qt's Japanese translations (qtbase_ja) from Qt's translations
// folder and installs them in `app`, which owns them. Returns them, or
// nullptr when they are not installed.
QTranslator* LoadQtJapanese(QApplication& app);

// Desktop file name, window icon and translations, before any window.
void SetUpDesktopIdentity(QApplication& app);
