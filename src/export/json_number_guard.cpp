/*
 * Follows JSON text across blocks, telling apart only strings, escapes and numbers, and stops at a
 * number too long for the parser. The state, the token's counts and seen_ carry over between
 * calls, so a number split over two blocks is measured whole; one guard serves one text, its
 * blocks given in order.
 */
#include "export/json_number_guard.h"

#include <cstring>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool StartsNumber(char c) { return IsDigit(c) || c == '-'; }
bool InNumber(char c) { return IsDigit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'; }

}  // namespace

bool JsonNumberGuard::Scan(const char* data, size_t size, size_t& refusedAt) {
  for (size_t i = 0; i < size; ++i) {
    const char c = data[i];
    switch (state_) {
      case State::InString: {
        // Names are most of an export: jump to the quote that ends one, or
        // to an escape before it.
        const char* rest = data + i;
        const size_t left = size - i;
        const auto* quote = static_cast<const char*>(std::memchr(rest, '"', left));
        const size_t stop = quote != nullptr ? static_cast<size_t>(quote - rest) : left;
        // Searched only up to the quote, so a backslash beyond the string's end is not taken for
        // its escape.
        if (const auto* escape = static_cast<const char*>(std::memchr(rest, '\\', stop))) {
          i += static_cast<size_t>(escape - rest);
          state_ = State::InEscape;
        } else if (quote != nullptr) {
          i += stop;
          state_ = State::Between;
        } else {
          i = size - 1;
        }
        continue;
      }
      case State::InEscape: state_ = State::InString; continue;
      case State::InNumber:
        if (InNumber(c)) {
          if (c == 'e' || c == 'E') inExponent_ = true;
          if (inExponent_ && IsDigit(c)) ++exponentDigits_;
          // The 65th byte is refused, or a seventh exponent digit, as in 1e0000001.
          if (++tokenLength_ > kTokenMax || exponentDigits_ > kExponentDigitsMax) {
            refusedAt = seen_ + i;
            return false;
          }
          continue;
        }
        state_ = State::Between;
        break;
      case State::Between: break;
    }
    if (c == '"') {
      state_ = State::InString;
    } else if (StartsNumber(c)) {
      state_ = State::InNumber;
      tokenLength_ = 1;
      exponentDigits_ = 0;
      inExponent_ = false;
    }
  }
  seen_ += size;
  return true;
}
