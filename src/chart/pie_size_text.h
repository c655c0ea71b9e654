// The size that the pie's name strip shows after an entry's name.
#pragma once

#include <cstdint>
#include <string>

struct LocaleFormat;

// "500B", "10KB", "1.5MB", "2048GB": divided by 1024 while at least 1024, up to
// GB; one decimal, with the locale's separator, below 10 when the fraction is
// above 0.091.
std::string PieSizeText(int64_t bytes, const LocaleFormat& locale);
