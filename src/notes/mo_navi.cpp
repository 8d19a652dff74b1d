#include "notes/mo_navi.h"

namespace quelby {

FormSpec MoNavi::makeSpec() {
  FormSpec spec;
  spec.name = "MoNavi";
  spec.caption = "Navigation Notes";
  spec.frame = FrameStyle::Sizable;
  spec.maxButton = false;
  spec.clientWidth = 3240;
  spec.clientHeight = 1815;
  spec.icon = "icon.notes";
  return spec;
}

void MoNavi::wire(Form&) {}

}  // namespace quelby
