// System-wide hotkeys on X11: the key grabbed on the root window with every
// combination of Num Lock and Caps Lock, so the hotkey works whichever of
// them is on. The key events arrive through GDK's event filter.
#pragma once

#include <gdk/gdk.h>

#include <map>

#include "platform/hotkeys.h"
#include "platform/linux/linux_x11.h"

namespace quelby {

class LinuxHotkeys : public Hotkeys {
 public:
  explicit LinuxHotkeys(LinuxX11& x11);
  ~LinuxHotkeys() override;

  bool registerHotKey(int id, unsigned modifiers, unsigned virtualKey, std::function<void()> onPress,
                      std::string& error) override;
  void unregisterHotKey(int id) override;

 private:
  struct Grab {
    KeyCode code = 0;
    unsigned mask = 0;  // the X modifiers, Num Lock and Caps Lock left out
    std::function<void()> onPress;
    bool down = false;  // held: a repeat of the key is no new press
  };
  static GdkFilterReturn filter(GdkXEvent* event, GdkEvent*, gpointer self);
  // The variants of `mask` with Num Lock and Caps Lock on and off.
  std::vector<unsigned> lockVariants(unsigned mask) const;

  LinuxX11& x11_;
  unsigned numLock_;
  std::map<int, Grab> grabs_;
};

}  // namespace quelby
