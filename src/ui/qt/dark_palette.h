// The window's fixed colours under a dark palette. Under a light palette
// every fixed colour is kept exactly; under a dark one (its text lighter than
// its window) plain grounds, texts and lines come from the palette, and the
// colours that carry a meaning are kept in hue but lightened until they
// stand out from the ground they are drawn on.
#pragma once

#include <QColor>
#include <QPalette>

bool IsDarkPalette(const QPalette& palette);

// `fixed` under a light palette, the palette's `role` under a dark one.
QColor ThemedColour(const QPalette& palette, const QColor& fixed, QPalette::ColorRole role);

// `meaning` under a light palette; under a dark one the same hue, lightened
// until its contrast with `ground` is at least 4.5:1 where that can be had.
QColor StandingOut(const QPalette& palette, const QColor& meaning, const QColor& ground);

// The colour a fraction `t` of the way from `from` to `to`.
QColor Between(const QColor& from, const QColor& to, double t);

// The WCAG contrast ratio of two colours (1 to 21).
double ContrastRatio(const QColor& a, const QColor& b);
