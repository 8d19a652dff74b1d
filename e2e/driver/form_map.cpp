/*
 * Resolves a form's control and menu names to live windows and command IDs through the program's
 * own layouts. A name goes through the layout to a number, and the number to a child window or a
 * posted command. Nothing is cached, so each access searches the window afresh and sees its
 * present state.
 */
#include "driver/form_map.h"

#include "driver/failure.h"
#include "driver/window_finder.h"
#include "info/about_box_layout.h"
#include "info/help_box_layout.h"
#include "notes/notes_layout.h"
#include "password/password_layout.h"
#include "platform/win32/win32_ids.h"
#include "shell/main_window_layout.h"
#include "zoom/spot_zoom_layout.h"

namespace quelby::e2e {

namespace {

// Writes an array element as "name(2)" and a single control, whose index is negative, as its name
// alone.
std::string controlName(const std::string& name, int index) {
  return index < 0 ? name : name + "(" + std::to_string(index) + ")";
}

struct ChildSearch {
  int id;
  HWND found;
};

// EnumChildWindows callback; returning FALSE ends the enumeration at the first child with the ID.
BOOL CALLBACK matchId(HWND child, LPARAM param) {
  auto& search = *reinterpret_cast<ChildSearch*>(param);
  if (::GetDlgCtrlID(child) == search.id) {
    search.found = child;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

FormLayout formLayout(const std::string& formName) {
  if (formName == "frmMain") return mainWindowLayout();
  if (formName == "PasswordWindow") return passwordWindowLayout();
  if (formName == "NotesWindow") return notesWindowLayout();
  if (formName == "SpotZoom") return spotZoomLayout();
  if (formName == "frmAbout") return aboutBoxLayout();
  if (formName == "frmHelp") return helpBoxLayout();
  fail("no window is named " + formName);
}

int controlId(const FormLayout& layout, const std::string& name, int index) {
  // A negative ID means the layout lacks the name; it becomes a Failure here so that no later call
  // searches for it.
  const int id = win32::controlIdOf(layout, name, index);
  if (id < 0) fail(layout.name + " has no control " + controlName(name, index));
  return id;
}

int menuCommandId(const FormLayout& layout, const std::string& name) {
  const int id = win32::menuIdOf(layout, name);
  if (id < 0) fail(layout.name + " has no menu item " + name);
  return id;
}

// The layout comes first because it supplies the caption to wait for, so an unknown form name
// fails at once instead of after the timeout.
FormMap FormMap::wait(const std::string& formName, std::uint32_t pid, double seconds) {
  FormLayout layout = formLayout(formName);
  HWND window = waitTopWindow(layout.caption, pid, seconds);
  return FormMap(std::move(layout), window);
}

HWND FormMap::control(const std::string& name, int index) const {
  // Throws for a name missing from the layout; the check after the search covers a control that
  // the layout has but the window lacks.
  ChildSearch search{controlId(layout_, name, index), nullptr};
  // EnumChildWindows visits every descendant, so controls inside frames are found too.
  ::EnumChildWindows(window_, matchId, reinterpret_cast<LPARAM>(&search));
  if (!search.found)
    fail(layout_.name + " has no child window with the ID " + std::to_string(search.id) + " of " +
         controlName(name, index));
  return search.found;
}

std::string FormMap::text(const std::string& name, int index) const { return windowText(control(name, index)); }

void FormMap::click(const std::string& name, int index) const { clickButton(control(name, index)); }

void FormMap::menu(const std::string& itemName) const { postCommand(window_, menuCommandId(layout_, itemName)); }

}  // namespace quelby::e2e
