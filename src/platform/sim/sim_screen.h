// The simulated screen's metrics.
#pragma once

#include "platform/screen.h"

namespace quelby::sim {

// Computes the screen size from public pixel fields that a test may change: with the defaults,
// 1280 * 15 gives 19200 twips across.
class SimScreen : public Screen {
 public:
  int twipsPerPixelX() const override { return tppX; }
  int twipsPerPixelY() const override { return tppY; }
  int widthTwips() const override { return widthPixels * tppX; }
  int heightTwips() const override { return heightPixels * tppY; }
  int tppX = 15;
  int tppY = 15;
  int widthPixels = 1280;
  int heightPixels = 800;
};

}  // namespace quelby::sim
