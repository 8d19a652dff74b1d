/*
 * Works out the resolution and the whole twips per pixel once, when constructed, and scales the X
 * server's pixel sizes by that factor on each request.
 */
#include "platform/linux/linux_screen.h"

#include <gdk/gdk.h>

#include <cmath>

#include "platform/linux/linux_x11.h"

namespace quelby {

LinuxScreen::LinuxScreen(LinuxX11& x11) : x11_(x11) {
  if (GdkScreen* screen = gdk_screen_get_default()) {
    const double resolution = gdk_screen_get_resolution(screen);
    if (resolution > 0) dpi_ = static_cast<int>(std::lround(resolution));
  }
  // An inch has 1440 twips: 96 dpi gives 15, 144 gives 10, and 110 gives 13, rounded down. Above
  // 1440 dpi the result would be 0, which toPixels() divides by, hence the floor of 1.
  tpp_ = dpi_ > 0 ? 1440 / dpi_ : 15;
  if (tpp_ < 1) tpp_ = 1;
}

int LinuxScreen::widthTwips() const { return DisplayWidth(x11_.display(), x11_.screen()) * tpp_; }

int LinuxScreen::heightTwips() const { return DisplayHeight(x11_.display(), x11_.screen()) * tpp_; }

}  // namespace quelby
