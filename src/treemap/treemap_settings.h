// Whether the treemap is shown and how high, and whether it is coloured by
// change while a comparison is on, in the settings file's section "TREEMAP".
// A file that never had the section gets none until the treemap has been
// shown once, nor the colouring's key until it has been switched, so the
// file stays as it was for those who never use them.
#pragma once

class TIniFile;

struct TreemapSettings {
  bool Shown = false;
  int Height = 0;       // pixels; 0 or less: a third of the client area when shown
  bool InFile = false;  // the section was read, or the treemap was shown
  bool ColorByChange = false;
  bool ColorByChangeInFile = false;  // the key was read, or it was switched
};

TreemapSettings ReadTreemapSettings(const TIniFile& ini);
// Writes nothing unless `s.InFile`.
void WriteTreemapSettings(TIniFile& ini, const TreemapSettings& s);
