/*
 * Chooses colours by brightness: a palette counts as dark when its text has more luminance than
 * its window, and only then are the fixed colours replaced or lightened. The contrast sums rest on
 * Luminance, which needs Linear to undo sRGB's gamma first.
 */
#include "ui/qt/dark_palette.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kReadableContrast = 4.5;

double Linear(double channel) {
  return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
  return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

}  // namespace

bool IsDarkPalette(const QPalette& palette) {
  return Luminance(palette.color(QPalette::WindowText)) > Luminance(palette.color(QPalette::Window));
}

QColor ThemedColour(const QPalette& palette, const QColor& fixed, QPalette::ColorRole role) {
  return IsDarkPalette(palette) ? palette.color(role) : fixed;
}

QColor StandingOut(const QPalette& palette, const QColor& meaning, const QColor& ground) {
  if (!IsDarkPalette(palette)) return meaning;
  // Mixing towards white keeps the hue and only ever adds contrast on a dark ground.
  QColor shown = meaning;
  // Each step mixes from `meaning` afresh, so step 5 is 25% white and step 20 plain white, where
  // it ends even if the contrast is still short.
  for (int step = 1; step <= 20 && ContrastRatio(shown, ground) < kReadableContrast; ++step)
    shown = Between(meaning, Qt::white, step / 20.0);
  return shown;
}

QColor Between(const QColor& from, const QColor& to, double t) {
  const auto mix = [t](float a, float b) { return float(a + (b - a) * t); };
  return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                          mix(from.blueF(), to.blueF()));
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  // The 0.05 keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
