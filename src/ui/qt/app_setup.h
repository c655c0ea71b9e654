// What the toolkit needs before the first window: Japanese fonts under the
// names the forms ask for, menus that show their whole captions, and the
// program's identity on the desktop.
#pragma once

#include <QFont>

class QApplication;

void SetUpToolkit(QApplication& app);

// Fills the model's SystemLocale() from the machine's locale; called once at
// start.
void LoadSystemLocale();

// The forms' font: "ＭＳ Ｐゴシック" of the given character height in pixels.
QFont FormFont(int pixelSize);
