// The controls and menu items of one of quelby.exe's windows, found through
// the same layout (FormLayout) the program builds the window from.
//
// The Win32 layer numbers the windows it creates by the rule in
// platform/win32/win32_ids.h (control IDs from 1000 in the order of
// FormLayout::controls, menu commands from 2000 in a depth-first walk of
// FormLayout::menus); the driver uses the same rule.
#pragma once

#include <windows.h>

#include <string>

#include "platform/form_layout.h"

namespace quelby::e2e {

// The layout of one of the program's windows by form name ("frmMain",
// "PasswordWindow", "NotesWindow", "SpotZoom", "frmAbout", "frmHelp"), built by the
// program's own layout function (the *_layout.h beside each window).
FormLayout formLayout(const std::string& formName);

// The control ID of control `name` (with `index` in a control array, -1 for
// a single control); throws when the layout has no such control.
int controlId(const FormLayout& layout, const std::string& name, int index = -1);
// The command ID of the menu item `name`; throws when there is none.
int menuCommandId(const FormLayout& layout, const std::string& name);

class FormMap {
 public:
  FormMap(FormLayout layout, HWND window) : layout_(std::move(layout)), window_(window) {}
  // Waits for the visible window with the layout's caption of process `pid`.
  static FormMap wait(const std::string& formName, std::uint32_t pid, double seconds = 10.0);

  HWND window() const { return window_; }
  const FormLayout& layout() const { return layout_; }
  // The child window of a control; throws when the window has none with its ID.
  HWND control(const std::string& name, int index = -1) const;
  // The control's text through WM_GETTEXT.
  std::string text(const std::string& name, int index = -1) const;
  // BM_CLICK on a button (posted; wait for the effect).
  void click(const std::string& name, int index = -1) const;
  // Posts the menu item's command, as choosing it does.
  void menu(const std::string& itemName) const;

 private:
  FormLayout layout_;
  HWND window_;
};

}  // namespace quelby::e2e
