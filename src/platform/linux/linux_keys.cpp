/*
 * One lookup is a fixed table; the other reads the display's modifier map afresh on each call, and
 * neither keeps state.
 */
#include "platform/linux/linux_keys.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include "platform/keyboard.h"

namespace quelby {

std::vector<KeySym> keysymsOfVirtualKey(int vk) {
  switch (vk) {
    case kVkShift: return {XK_Shift_L, XK_Shift_R};
    case kVkControl: return {XK_Control_L, XK_Control_R};
    // AltGr's keysym counts as Menu too, so holding AltGr reads as Alt.
    case kVkMenu: return {XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_Meta_R, XK_ISO_Level3_Shift};
    case kVkLWin: return {XK_Super_L};
    case kVkRWin: return {XK_Super_R};
    case kVkTab: return {XK_Tab};
    case kVkReturn: return {XK_Return, XK_KP_Enter};
    case kVkSpace: return {XK_space};
    default: break;
  }
  if (vk >= '0' && vk <= '9') return {static_cast<KeySym>(XK_0 + (vk - '0'))};
  // Letters give the lower-case keysym: 'C' is 'A' + 2, so XK_a + 2 = XK_c.
  if (vk >= 'A' && vk <= 'Z') return {static_cast<KeySym>(XK_a + (vk - 'A'))};
  // VK_F1 (0x70) to VK_F24 (0x87).
  if (vk >= 0x70 && vk <= 0x87) return {static_cast<KeySym>(XK_F1 + (vk - 0x70))};
  return {};
}

unsigned modifierMaskOf(Display* display, KeySym keysym) {
  const KeyCode code = XKeysymToKeycode(display, keysym);
  // Unused slots of the modifier map hold 0, so keycode 0 would match one and give a false mask.
  if (code == 0) return 0;
  XModifierKeymap* map = XGetModifierMapping(display);
  unsigned mask = 0;
  // Row 4 gives 1 << 4 = 16, which is Mod2Mask; the first row that holds the key wins.
  for (int modifier = 0; modifier < 8 && !mask; ++modifier)
    for (int k = 0; k < map->max_keypermod; ++k)
      if (map->modifiermap[modifier * map->max_keypermod + k] == code) mask = 1u << modifier;
  XFreeModifiermap(map);
  return mask;
}

}  // namespace quelby
