#include "info/help_box.h"

namespace quelby {

FormSpec HelpBox::makeSpec() {
  FormSpec spec;
  spec.name = "frmHelp";
  spec.caption = "Quelby - Help";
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

void HelpBox::wire(Form&) {}

}  // namespace quelby
