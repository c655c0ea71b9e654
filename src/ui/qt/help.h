// The help file "Moltaru.hlp" (HTML) shown in one reusable help window.
#pragma once

#include <QString>

class QTextBrowser;
class QWidget;

inline constexpr int kHelpContextMain = 30;
inline constexpr int kHelpContextOptionAdv = 40;
inline constexpr int kHelpContextSaveText = 50;
inline constexpr int kHelpContextExclude = 60;

// Names the help file; it is looked for beside the program, then among the
// installed data files.
void SetHelpFile(const QString& name);
// The full path of the help file found, or empty.
QString HelpFilePath();
// Whether the help file found is the installed one (not beside the program).
bool HelpFileInstalled();

// Shows the topic ("main", "index", "version", "optionadv", "savetext",
// "exclude") in
// the help window and returns at once.
void ShowHelpTopic(const QString& topic);
void CloseHelp();
// The help window while it exists, else nullptr.
QTextBrowser* HelpWindow();

// F1 in `window` (or any widget inside it) opens the topic of `context`.
void SetHelpContext(QWidget* window, int context);
// The topic of a help context number; empty for an unknown one.
QString HelpTopicOfContext(int context);
