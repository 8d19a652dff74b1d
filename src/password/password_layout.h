// The password window's layout: one group of entry buttons, the paging and
// set-up buttons, and the set-up editor's frame right of the normal client
// area (the controls are described in password/password_window.h).
#pragma once

#include "platform/form_layout.h"

namespace quelby {

// The entry buttons cmdNavi(0..7): the entries one group shows.
inline constexpr int kEntriesPerGroup = 8;

FormLayout passwordWindowLayout();

}  // namespace quelby
