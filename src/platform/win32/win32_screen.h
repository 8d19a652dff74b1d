// The screen's metrics at the system DPI: twips per pixel is 1440 divided by
// the screen DC's LOGPIXELSX (LOGPIXELSY for the vertical factor).
//
// The sizes are read once and again whenever the display changes (refresh(),
// on WM_DISPLAYCHANGE, which the system sends to every top-level window after
// a change): under Wine each GetSystemMetrics call for a screen size costs
// about 0.1 ms, and the zoom asks for them on every tick.
#pragma once

#include <windows.h>

#include "platform/screen.h"

namespace quelby::win32 {

class Win32Screen : public Screen {
 public:
  Win32Screen();
  int twipsPerPixelX() const override { return tppX_; }
  int twipsPerPixelY() const override { return tppY_; }
  int widthTwips() const override { return widthPixels_ * tppX_; }
  int heightTwips() const override { return heightPixels_ * tppY_; }
  int dpiX() const { return dpiX_; }
  int dpiY() const { return dpiY_; }
  // The virtual screen (every monitor), in screen pixels.
  const RECT& virtualScreen() const { return virtualScreen_; }

  // Reads the screen's sizes again.
  void refresh();

 private:
  int dpiX_ = 96;
  int dpiY_ = 96;
  int tppX_ = 15;
  int tppY_ = 15;
  int widthPixels_ = 0;
  int heightPixels_ = 0;
  RECT virtualScreen_{};
};

}  // namespace quelby::win32
