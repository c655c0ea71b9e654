// The list of changes as text for a run without a window: plain columns or
// CSV, one entry a line, changes signed with ASCII "+" and "-". Names are
// written as the bytes the reads hold.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "compare/change_list.h"
#include "model/text_format.h"

struct EarlierReadInfo {
  std::string rootName;
  int64_t timestamp = 0;  // seconds since 1970; 0 when the export has none
};

// "+1,234,567", "-5", "0".
std::string SignedChangeText(int64_t change, const LocaleFormat& locale);

void WriteChangeReport(std::ostream& out, const ChangeList& list, const EarlierReadInfo& earlier, bool csv,
                       const LocaleFormat& locale);
