// A look at JSON text before the parser sees it: RapidJSON 1.1.0 counts the
// digits of a fraction and an exponent in an int that overflows on tokens no
// exporter writes, so such numbers are refused here first.
#pragma once

#include <cstddef>

class JsonNumberGuard {
 public:
  // Longer than any integer or double an exporter writes, far below what
  // the parser's counters can take.
  static constexpr size_t kTokenMax = 64;
  static constexpr size_t kExponentDigitsMax = 6;

  // Follows `size` more bytes of the text; false at the first byte of a
  // number token that is too long, whose offset in the text it gives.
  bool Scan(const char* data, size_t size, size_t& refusedAt);

 private:
  enum class State { Between, InString, InEscape, InNumber };

  State state_ = State::Between;
  size_t tokenLength_ = 0;
  size_t exponentDigits_ = 0;
  bool inExponent_ = false;
  size_t seen_ = 0;
};
