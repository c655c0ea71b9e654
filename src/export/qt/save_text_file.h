// Asks for the report file and writes the report that SaveTextOptions choose.
#pragma once

class QFileDialog;
struct s_flinfo;

// Runs `saveDialog`; unless it is cancelled, writes the report to the chosen
// file and shows the message of a failure itself.
void SaveTextFile(QFileDialog& saveDialog, const s_flinfo* currentDir);
