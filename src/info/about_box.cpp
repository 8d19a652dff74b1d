#include "info/about_box.h"

namespace quelby {

FormSpec AboutBox::makeSpec() {
  FormSpec spec;
  spec.name = "frmAbout";
  spec.caption = "About Quelby";
  spec.frame = FrameStyle::FixedDialog;
  spec.minButton = false;
  spec.showInTaskbar = false;
  spec.clientWidth = 4455;
  spec.clientHeight = 2670;
  spec.left = 2340;
  spec.top = 1935;
  spec.positionIsClient = true;
  spec.icon = "icon.main";
  return spec;
}

void AboutBox::wire(Form&) {}

}  // namespace quelby
