// Forms are laid out at fixed pixel positions; this keeps the creation of a
// control and its placement in one expression.
#pragma once

template <class Control>
Control* Place(Control* control, int x, int y, int w, int h) {
  control->setGeometry(x, y, w, h);
  return control;
}
