// System-wide hotkeys: a key combination that reaches the program whichever
// window is active, as RegisterHotKey and WM_HOTKEY provide on Windows.
#pragma once

#include <functional>
#include <string>

namespace quelby {

// Modifier bits as RegisterHotKey takes them.
inline constexpr unsigned kModAlt = 0x0001;
inline constexpr unsigned kModControl = 0x0002;
inline constexpr unsigned kModShift = 0x0004;
inline constexpr unsigned kModWin = 0x0008;

// The virtual-key code of F11.
inline constexpr unsigned kVkF11 = 0x7A;

class Hotkeys {
 public:
  virtual ~Hotkeys() = default;
  // RegisterHotKey: from now on every press of `virtualKey` with exactly the
  // `modifiers` held runs `onPress` on the user-interface thread, as a
  // handler of the loop, whichever window is active. Holding the key down
  // does not repeat it. The key press itself reaches no window. False, with
  // the system's reason, when the combination cannot be registered (another
  // program holds it).
  virtual bool registerHotKey(int id, unsigned modifiers, unsigned virtualKey, std::function<void()> onPress,
                              std::string& error) = 0;
  // UnregisterHotKey; nothing for an id that is not registered.
  virtual void unregisterHotKey(int id) = 0;
};

}  // namespace quelby
