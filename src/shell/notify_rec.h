// Filling the tray record.
#pragma once

#include <string>

#include "platform/shell.h"

namespace quelby {

// The tray record for icon 1 of window `hWnd`: callbacks as WM_MOUSEMOVE,
// the icon `hIcon` and the tooltip `tip` (one NUL, then spaces to the end of
// the field, cut to fit).
NotifyRec makeNotifyRec(std::uint32_t hWnd, std::uint32_t hIcon, const std::string& tip);

}  // namespace quelby
