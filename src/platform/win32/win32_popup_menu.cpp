#include "platform/win32/win32_popup_menu.h"

#include "platform/win32/win32_text.h"

namespace quelby::win32 {

namespace {

// Menu texts take "&" as the mark of the next letter's mnemonic; "&&" shows one.
std::wstring menuText(const std::string& item) {
  std::wstring text;
  for (wchar_t c : widen(item)) {
    if (c == L'&') text += L'&';
    text += c;
  }
  return text;
}

}  // namespace

int Win32PopupMenus::trackPopupMenu(const std::vector<std::string>& items) {
  if (items.empty()) return -1;
  HMENU menu = ::CreatePopupMenu();
  if (!menu) return -1;
  for (std::size_t i = 0; i < items.size(); ++i)
    ::AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(i + 1), menuText(items[i]).c_str());
  POINT at{};
  ::GetCursorPos(&at);
  // The menu takes the keyboard and closes on a click elsewhere only while
  // its owner is the foreground window. The owner is the hidden window, which
  // can take the foreground without showing anything (under Wine, making a
  // visible window foreground right before the menu often closes it at once).
  ::SetForegroundWindow(owner_);
  const UINT chosen = static_cast<UINT>(
      ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, owner_, nullptr));
  // The documented companion of the call above: the next click reaches its
  // target instead of reopening the menu.
  ::PostMessageW(owner_, WM_NULL, 0, 0);
  ::DestroyMenu(menu);
  if (chosen == 0 || chosen > items.size()) return -1;
  return static_cast<int>(chosen) - 1;
}

}  // namespace quelby::win32
