// The About box's layout (the controls are described in info/about_box.h).
#pragma once

#include "platform/form_layout.h"

namespace quelby {

FormLayout aboutBoxLayout();

}  // namespace quelby
