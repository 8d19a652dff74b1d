// Virtual-key codes as X keysyms, and the modifier masks of the keyboard,
// shared by the keyboard and the hotkeys.
#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace quelby {

// The keysyms that the virtual key `virtualKey` stands for (both Shift keys
// for VK_SHIFT); none for a key that has no keysym here.
std::vector<KeySym> keysymsOfVirtualKey(int virtualKey);

// The modifier mask that holds `keysym` (Num_Lock: usually Mod2), or 0.
unsigned modifierMaskOf(Display* display, KeySym keysym);

}  // namespace quelby
