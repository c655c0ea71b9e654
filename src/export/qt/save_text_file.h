// Asks for the report file and writes the report that SaveTextOptions choose.
#pragma once

class QFileDialog;
class QWidget;
struct s_flinfo;

// Runs `saveDialog`; unless it is cancelled, writes the report to the chosen
// file and shows the message of a failure itself, over `owner`.
void SaveTextFile(QWidget* owner, QFileDialog& saveDialog, const s_flinfo* currentDir);
