// What the toolkit needs before the first window: Japanese fonts under the
// names the forms ask for, and menus that show their whole captions.
#pragma once

class QApplication;

void SetUpToolkit(QApplication& app);
