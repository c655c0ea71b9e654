// PLACEHOLDERS: do-nothing stand-ins for operations of TForm1 that the start-up
// and tree view code already calls. Each owner defines the real operation in
// its own file and deletes the stand-in here in the same commit.
#include "mainwindow/qt/TForm1.h"
