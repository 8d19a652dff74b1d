// The screen's size and its twips-per-pixel factors.
#pragma once

namespace quelby {

class Screen {
 public:
  virtual ~Screen() = default;
  virtual int twipsPerPixelX() const = 0;
  virtual int twipsPerPixelY() const = 0;
  // The whole screen (not the work area), in twips.
  virtual int widthTwips() const = 0;
  virtual int heightTwips() const = 0;
};

}  // namespace quelby
