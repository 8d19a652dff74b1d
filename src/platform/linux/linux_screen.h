// The screen on Linux: its size from the X server and its resolution from
// the desktop's font setting (Xft.dpi, 96 where none is set).
#pragma once

#include "platform/screen.h"

namespace quelby {

class LinuxX11;

class LinuxScreen : public Screen {
 public:
  explicit LinuxScreen(LinuxX11& x11);
  int twipsPerPixelX() const override { return tpp_; }
  int twipsPerPixelY() const override { return tpp_; }
  int widthTwips() const override;
  int heightTwips() const override;

  // Twips to pixels and back at the screen's resolution.
  int toPixels(int twips) const { return twips / tpp_; }
  int toTwips(int pixels) const { return pixels * tpp_; }
  int dpi() const { return dpi_; }

 private:
  LinuxX11& x11_;
  int dpi_ = 96;
  int tpp_ = 15;
};

}  // namespace quelby
