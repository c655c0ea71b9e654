#include "settings/window_fit.h"

namespace {

void FitAxis(int& start, int& length, int screen) {
  // In 64 bits: the saved values are any 32-bit integers.
  if (static_cast<long long>(start) + length > screen || start < 0) {
    start = 0;
    if (screen < length) length = screen;
  }
}

}  // namespace

TWindowBounds FitToScreen(TWindowBounds bounds, int screenWidth, int screenHeight) {
  FitAxis(bounds.top, bounds.height, screenHeight);
  FitAxis(bounds.left, bounds.width, screenWidth);
  return bounds;
}
