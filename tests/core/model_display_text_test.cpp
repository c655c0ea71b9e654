/*
 * Checks the two functions that make names and paths fit to show: one replaces control characters,
 * the other also escapes markup and wraps the text in a paragraph.
 */
#include <gtest/gtest.h>

#include "model/display_text.h"

namespace {

// The picture is U+2400 plus the code, so newline 0A becomes U+240A; 7F is the exception and
// becomes U+2421.
TEST(OneLineTextTest, ControlCharactersShowAsTheirPictures) {
  struct Case {
    std::string name, shown;
  } cases[] = {
      {"plain.txt", "plain.txt"},
      {"line\nbreak", "line\u240abreak"},
      {"tab\there", "tab\u2409here"},
      {"cr\r", "cr\u240d"},
      {"\x01\x1f\x7f", "\u2401\u241f\u2421"},
      {"<h1>BIG</h1> & co", "<h1>BIG</h1> & co"},  // markup is the views' to keep plain
      {"日本語ﾌｧｲﾙ", "日本語ﾌｧｲﾙ"},
      {"bad\xff\xfe", "bad\xff\xfe"},  // bytes that are not UTF-8 pass untouched
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(OneLineText(c.name), c.shown) << c.name;
}

// Text that already looks escaped is escaped again, so it shows as written.
TEST(PlainToolTipTest, MarkupIsEscapedAndTheLineKept) {
  struct Case {
    std::string text, tip;
  } cases[] = {
      {"/media/USB", "<p style='white-space:pre'>/media/USB</p>"},
      {"<h1>BIG</h1>", "<p style='white-space:pre'>&lt;h1&gt;BIG&lt;/h1&gt;</p>"},
      {"a&b \"c\"", "<p style='white-space:pre'>a&amp;b &quot;c&quot;</p>"},
      {"/mnt/two\nlines", "<p style='white-space:pre'>/mnt/two\u240alines</p>"},
      {"&lt;", "<p style='white-space:pre'>&amp;lt;</p>"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainToolTip(c.text), c.tip) << c.text;
}

}  // namespace
