// The spot zoom's layout: a borderless window off the taskbar that never
// takes the activation, its picture area and its tick (the controls are
// described in zoom/spot_zoom.h).
#pragma once

#include "platform/form_layout.h"

namespace quelby {

FormLayout spotZoomLayout();

}  // namespace quelby
