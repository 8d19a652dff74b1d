/*
 * Supplies the caption, frame, size, colour and icon of a sizable window and attaches no event
 * handlers to it.
 */
#include "password/mo_pass.h"

namespace quelby {

FormSpec MoPass::makeSpec() {
  FormSpec spec;
  spec.name = "MoPass";
  spec.caption = "MoPassword";
  spec.frame = FrameStyle::Sizable;
  spec.maxButton = false;
  spec.clientWidth = 1965;
  spec.clientHeight = 4755;
  spec.backColor = rgb(192, 192, 192);
  spec.icon = "icon.password";
  return spec;
}

void MoPass::wire(Form&) {}

}  // namespace quelby
