// Names and paths as the views show them: plain text on one line. A name may
// hold any byte but "/" and NUL, markup and line breaks included.
#pragma once

#include <string>
#include <string_view>

// Every control character (newline, tab, DEL ...) becomes its picture of the
// U+2400 block, so that a name never breaks or shifts its line. UTF-8 in, out.
std::string OneLineText(std::string_view utf8);

// A tooltip's text that shows `utf8` as those characters: markup escaped, on
// one line, runs of spaces kept. Tooltips take markup whenever a text looks
// like it, so the plain text is handed over as escaped markup.
std::string PlainToolTip(std::string_view utf8);
