#include "zoom/spot_zoom.h"

namespace quelby {

FormSpec SpotZoom::makeSpec() {
  FormSpec spec;
  spec.name = "SpotZoom";
  spec.caption = "SpotZoom";
  spec.frame = FrameStyle::None;
  spec.minButton = false;
  spec.showInTaskbar = false;
  spec.sizeIsOuter = true;
  spec.clientWidth = 1815;
  spec.clientHeight = 1185;
  spec.left = 6795;
  spec.top = 6120;
  return spec;
}

void SpotZoom::wire(Form&) {}

}  // namespace quelby
