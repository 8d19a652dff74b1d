// The main window's layout: the launcher groups, the window's picture, the
// tray's message sink, the demo tour's timer and the menus (the controls are
// described in shell/main_window.h).
#pragma once

#include "platform/form_layout.h"

namespace quelby {

FormLayout mainWindowLayout();

}  // namespace quelby
