// Deterministic identities of the Win32 windows built from a FormLayout, shared
// by the forms and by the end-to-end driver that finds them from outside.
//
// - A control's child window has the control ID 1000 + its position in
//   FormLayout::controls (timers count too, although they have no window).
// - A menu item's command ID is 2000 + its position in a depth-first,
//   parent-before-children walk of FormLayout::menus; top-level menus are
//   counted as well, although a top-level menu opens a pop-up and sends no
//   command itself.
//
// The form's window class is "QuelbyForm" and its window title the caption.
// This header needs no system header.
#pragma once

#include <string>
#include <vector>

#include "platform/form_layout.h"

namespace quelby::win32 {

inline constexpr int kFirstControlId = 1000;
inline constexpr int kFirstMenuId = 2000;
inline constexpr const wchar_t* kFormClassName = L"QuelbyForm";

inline int controlId(int layoutPosition) { return kFirstControlId + layoutPosition; }
inline int menuId(int walkPosition) { return kFirstMenuId + walkPosition; }

// The control ID of the control `name` (`index` -1: a single control), or -1.
inline int controlIdOf(const FormLayout& layout, const std::string& name, int index = -1) {
  for (std::size_t i = 0; i < layout.controls.size(); ++i)
    if (layout.controls[i].name == name && layout.controls[i].index == index) return controlId(static_cast<int>(i));
  return -1;
}

namespace detail {
inline bool findMenu(const std::vector<MenuLayout>& menus, const std::string& name, int& position) {
  for (const MenuLayout& m : menus) {
    if (m.name == name) return true;
    ++position;
    if (findMenu(m.items, name, position)) return true;
  }
  return false;
}
}  // namespace detail

// The command ID of the menu item `name`, or -1.
inline int menuIdOf(const FormLayout& layout, const std::string& name) {
  int position = 0;
  return detail::findMenu(layout.menus, name, position) ? menuId(position) : -1;
}

}  // namespace quelby::win32
