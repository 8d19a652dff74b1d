// The screen's metrics at the system DPI: twips per pixel is 1440 divided by
// the screen DC's LOGPIXELSX (LOGPIXELSY for the vertical factor).
#pragma once

#include "platform/screen.h"

namespace quelby::win32 {

class Win32Screen : public Screen {
 public:
  Win32Screen();
  int twipsPerPixelX() const override { return tppX_; }
  int twipsPerPixelY() const override { return tppY_; }
  int widthTwips() const override;
  int heightTwips() const override;
  int dpiX() const { return dpiX_; }
  int dpiY() const { return dpiY_; }

 private:
  int dpiX_ = 96;
  int dpiY_ = 96;
  int tppX_ = 15;
  int tppY_ = 15;
};

}  // namespace quelby::win32
