/*
 * Registers hotkeys on the application window and runs their handlers when WM_HOTKEY arrives
 * there. The first registration subclasses the window, passing this object as the callback's data;
 * later ones reuse that subclass. The hotkey id links the parts: it is registered with Windows,
 * keys the handler map and comes back in the message's wParam.
 */
#include "platform/win32/win32_hotkeys.h"

#include <commctrl.h>

#include "platform/win32/win32_error.h"

namespace quelby::win32 {

namespace {

// RegisterHotKey's flag against the auto-repeat of a held key (Windows 7 and
// later; older headers lack it).
constexpr UINT kModNoRepeat = 0x4000;
constexpr UINT_PTR kSubclassId = 0x484B;  // "HK"

}  // namespace

Win32Hotkeys::Win32Hotkeys(Win32Loop& loop, HWND appWindow) : loop_(loop), window_(appWindow) {}

Win32Hotkeys::~Win32Hotkeys() {
  for (auto& [id, handler] : handlers_) ::UnregisterHotKey(window_, id);
  // The subclass holds a raw pointer to this object, so it must go before the object does.
  if (subclassed_) ::RemoveWindowSubclass(window_, subclassProc, kSubclassId);
}

bool Win32Hotkeys::registerHotKey(int id, unsigned modifiers, unsigned virtualKey, std::function<void()> onPress,
                                  std::string& error) {
  // Installed before RegisterHotKey, so no press can arrive unseen. It stays if that call then
  // fails, and the next attempt skips this step.
  if (!subclassed_) {
    if (!::SetWindowSubclass(window_, subclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) {
      error = lastErrorText("SetWindowSubclass");
      return false;
    }
    subclassed_ = true;
  }
  if (!::RegisterHotKey(window_, id, modifiers | kModNoRepeat, virtualKey)) {
    error = lastErrorText("RegisterHotKey");
    return false;
  }
  // Stored only after success, so a failed registration leaves the map unchanged.
  handlers_[id] = std::move(onPress);
  return true;
}

void Win32Hotkeys::unregisterHotKey(int id) {
  if (handlers_.erase(id) > 0) ::UnregisterHotKey(window_, id);
}

LRESULT CALLBACK Win32Hotkeys::subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
  if (msg == WM_HOTKEY) {
    auto* hotkeys = reinterpret_cast<Win32Hotkeys*>(self);
    auto it = hotkeys->handlers_.find(static_cast<int>(wp));
    // A press still queued when its hotkey was unregistered finds no entry and is dropped.
    if (it != hotkeys->handlers_.end() && it->second) {
      // A copy: the handler may unregister its own hotkey.
      std::function<void()> press = it->second;
      Win32Loop::HandlerScope scope(hotkeys->loop_);
      press();
    }
    return 0;
  }
  return ::DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace quelby::win32
