// Pulling a saved window placement back onto the screen.
#pragma once

struct TWindowBounds {
  int top, left, width, height;
};

// Along each axis: a window that runs past the screen's far edge, or starts
// before its near one, starts at 0, and one larger than the screen is cut
// to its size.
TWindowBounds FitToScreen(TWindowBounds bounds, int screenWidth, int screenHeight);
