// Integers typed by the user or read from the settings file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Optional leading blanks, then either an optional sign and decimal digits or
// "$" and hexadecimal digits; nothing may follow. Decimal values must lie in
// the signed 32-bit range; hexadecimal ones may use all 32 bits, so "$FFFFFFFF"
// is -1. None for any other text.
std::optional<int32_t> ParseIntegerText(std::string_view text);

// A settings-file value: surrounding blanks dropped, "0x" or "0X" with at
// least one digit after it also read as hexadecimal, then as ParseIntegerText.
std::optional<int32_t> ParseIniInteger(std::string_view text);

// True when every byte is an ASCII digit; true for the empty text.
bool IsDigits(std::string_view text);

// A number edit's value: its digits read as a decimal integer, or `present`
// when the text is empty, holds anything but digits or does not fit in a
// signed 32-bit integer.
int32_t DigitsValueOr(std::string_view text, int32_t present);
