/*
 * Registers global hotkeys as key grabs on the X root window and runs their callbacks from the
 * main loop. X matches a grab's modifiers exactly, so each hotkey is grabbed once for each
 * combination of Caps Lock and Num Lock, and the event filter strips those locks again before
 * comparing. The grabs_ map, keyed by the caller's id, links registration, the filter and the
 * deferred callback.
 */
#include "platform/linux/linux_hotkeys.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include "platform/linux/linux_idle.h"
#include "platform/linux/linux_keys.h"

namespace quelby {

LinuxHotkeys::LinuxHotkeys(LinuxX11& x11) : x11_(x11), numLock_(modifierMaskOf(x11.display(), XK_Num_Lock)) {
  // A held key then repeats as presses alone, without a release between
  // them, so a repeat is told apart from a new press.
  XkbSetDetectableAutoRepeat(x11_.display(), True, nullptr);
  // A null window makes GDK pass the events of all its windows through the filter, which sees them
  // before GTK does.
  gdk_window_add_filter(nullptr, filter, this);
}

LinuxHotkeys::~LinuxHotkeys() {
  gdk_window_remove_filter(nullptr, filter, this);
  while (!grabs_.empty()) unregisterHotKey(grabs_.begin()->first);
}

// With Control (4), Caps Lock (2) and Num Lock on 16, the variants are 4, 6, 20 and 22. When no
// modifier carries Num Lock, the first two are enough.
std::vector<unsigned> LinuxHotkeys::lockVariants(unsigned mask) const {
  std::vector<unsigned> variants{mask, mask | LockMask};
  if (numLock_) variants.insert(variants.end(), {mask | numLock_, mask | numLock_ | LockMask});
  return variants;
}

bool LinuxHotkeys::registerHotKey(int id, unsigned modifiers, unsigned virtualKey, std::function<void()> onPress,
                                  std::string& error) {
  if (grabs_.count(id)) {
    error = "XGrabKey: the hotkey id is registered already";
    return false;
  }
  const std::vector<KeySym> syms = keysymsOfVirtualKey(static_cast<int>(virtualKey));
  Display* display = x11_.display();
  // Zero is not a valid keycode, so it stands both for an unknown virtual key and for a key the
  // keyboard lacks.
  const KeyCode code = syms.empty() ? 0 : XKeysymToKeycode(display, syms.front());
  if (code == 0) {
    error = "XKeysymToKeycode: the key is not on this keyboard";
    return false;
  }
  unsigned mask = 0;
  if (modifiers & kModShift) mask |= ShiftMask;
  if (modifiers & kModControl) mask |= ControlMask;
  if (modifiers & kModAlt) mask |= Mod1Mask;
  if (modifiers & kModWin) mask |= Mod4Mask;
  int failure = 0;
  {
    // XGrabKey reports a refused grab as an X error, not as a return value, so the code is read
    // from the trap before its scope ends.
    X11ErrorTrap trap(display);
    for (unsigned variant : lockVariants(mask))
      XGrabKey(display, code, variant, x11_.root(), False, GrabModeAsync, GrabModeAsync);
    failure = trap.errorCode();
  }
  if (failure) {
    // Some variants may have been grabbed before another client's grab
    // refused one: give them back.
    X11ErrorTrap trap(display);
    // Ungrabbing a variant that was refused has no effect, so the whole list can be given back.
    for (unsigned variant : lockVariants(mask)) XUngrabKey(display, code, variant, x11_.root());
    char text[256] = {};
    XGetErrorText(display, failure, text, sizeof text);
    error = std::string("XGrabKey: ") + text + " (another program holds this key combination)";
    return false;
  }
  // Stored only once the grabs have succeeded, so a failed registration leaves the id free for
  // another try.
  grabs_[id] = Grab{code, mask, std::move(onPress), false};
  return true;
}

void LinuxHotkeys::unregisterHotKey(int id) {
  auto it = grabs_.find(id);
  if (it == grabs_.end()) return;
  X11ErrorTrap trap(x11_.display());
  for (unsigned variant : lockVariants(it->second.mask)) XUngrabKey(x11_.display(), it->second.code, variant, x11_.root());
  grabs_.erase(it);
}

GdkFilterReturn LinuxHotkeys::filter(GdkXEvent* raw, GdkEvent*, gpointer self) {
  auto* hotkeys = static_cast<LinuxHotkeys*>(self);
  const auto* event = static_cast<XEvent*>(raw);
  if (event->type != KeyPress && event->type != KeyRelease) return GDK_FILTER_CONTINUE;
  const XKeyEvent& key = event->xkey;
  // The grabs report their keys on the root window; keys typed into the program's own windows go
  // on to GTK.
  if (key.window != hotkeys->x11_.root()) return GDK_FILTER_CONTINUE;
  // Drops the lock bits and also the mouse button bits: Control with Num Lock and the left button
  // held, 0x114 with Num Lock on 0x10, becomes 0x04.
  const unsigned state = key.state & ~(LockMask | hotkeys->numLock_) & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
  for (auto& [id, grab] : hotkeys->grabs_) {
    if (grab.code != key.keycode) continue;
    if (event->type == KeyRelease) {
      grab.down = false;
      return GDK_FILTER_REMOVE;
    }
    if (state != grab.mask) continue;
    if (grab.down) return GDK_FILTER_REMOVE;  // the key repeats
    grab.down = true;
    const int pressed = id;
    runFromMainLoop([hotkeys, pressed] {
      // The id is looked up again when the call runs, since the hotkey may have been unregistered
      // in the meantime.
      auto found = hotkeys->grabs_.find(pressed);
      if (found != hotkeys->grabs_.end() && found->second.onPress) found->second.onPress();
    });
    return GDK_FILTER_REMOVE;
  }
  return GDK_FILTER_CONTINUE;
}

}  // namespace quelby
