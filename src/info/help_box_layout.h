// The Help box's layout (the controls are described in info/help_box.h).
#pragma once

#include "platform/form_layout.h"

namespace quelby {

FormLayout helpBoxLayout();

}  // namespace quelby
