#include "model/display_text.h"

namespace {

// U+2400 + c for c below 0x20, U+2421 for DEL, in UTF-8.
void AppendPicture(std::string& out, unsigned char c) {
  const unsigned picture = c == 0x7f ? 0x2421 : 0x2400 + c;
  out += static_cast<char>(0xe0 | (picture >> 12));
  out += static_cast<char>(0x80 | ((picture >> 6) & 0x3f));
  out += static_cast<char>(0x80 | (picture & 0x3f));
}

}  // namespace

std::string OneLineText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // Control bytes never occur inside a multi-byte UTF-8 sequence.
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) {
      AppendPicture(out, c);
    } else {
      out += ch;
    }
  }
  return out;
}

std::string PlainToolTip(std::string_view utf8) {
  std::string out = "<p style='white-space:pre'>";
  for (const char ch : OneLineText(utf8)) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += ch; break;
    }
  }
  out += "</p>";
  return out;
}
