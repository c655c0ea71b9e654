// PLACEHOLDERS: do-nothing stand-ins for operations of TForm1 that the start-up
// and tree view code already calls. Each owner defines the real operation in
// its own file and deletes the stand-in here in the same commit.
#include "mainwindow/qt/TForm1.h"

// ---- sizelist ----
void TForm1::ArrangeToolButtons() {}

// ---- commands ----
void TForm1::CreateCommandControls() {}
void TForm1::UpdateCommandStates() {}
void TForm1::SetToolbarVisible(bool) {}
void TForm1::HideQuickViewCommands() {}
void TForm1::HideExploreCommands() {}

// ---- settings ----
void TForm1::LoadSettings() { SelectDrive("/"); }
void TForm1::SaveSettings() {}

// ---- window: until the mount table and the scanner land ----
std::vector<DriveComboBox::Entry> TForm1::ListedDrives() const { return {{"/", QStringLiteral("/")}}; }
void TForm1::ScanShowProgress() {}
// Reads nothing and answers "cancelled", which shows nothing.
int TForm1::ScanReadDrive(const std::string&) { return 3; }
void TForm1::ScanCloseProgress() {}
