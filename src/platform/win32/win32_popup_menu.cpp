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
  const UINT chosen = owner_.track(menu);
  ::DestroyMenu(menu);
  if (chosen == 0 || chosen > items.size()) return -1;
  return static_cast<int>(chosen) - 1;
}

}  // namespace quelby::win32
