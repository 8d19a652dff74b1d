#include "zoom/spot_zoom_layout.h"

namespace quelby {

FormLayout spotZoomLayout() {
  FormLayout layout = makeForm("SpotZoom", "SpotZoom", FrameStyle::None, 1815, 1185);
  layout.minButton = false;
  layout.showInTaskbar = false;
  // The window only shows what lies under the pointer: the user keeps typing
  // where they were while it follows the pointer.
  layout.noActivate = true;
  layout.sizeIsOuter = true;  // 1815 x 1185 is the outer size
  layout.left = 6795;
  layout.top = 6120;

  // 15 twips taller than the window: the bottom row is cut off.
  ControlLayout picture = makeControl("Picture1", ControlKind::Picture, 0, 0, 1800, 1200);
  picture.border = true;
  layout.controls.push_back(picture);

  layout.controls.push_back(makeTimer("tmrZoom", 300, true));
  return layout;
}

}  // namespace quelby
