#include "driver/form_map.h"

#include <functional>

#include "driver/failure.h"
#include "driver/window_finder.h"
#include "info/about_box.h"
#include "info/help_box.h"
#include "notes/mo_navi.h"
#include "password/mo_pass.h"
#include "platform/services.h"
#include "shell/app.h"
#include "shell/main_window.h"
#include "zoom/spot_zoom.h"

namespace quelby::e2e {

namespace {

constexpr int kFirstControlId = 1000;
constexpr int kFirstMenuId = 2000;

std::string controlName(const std::string& name, int index) {
  return index < 0 ? name : name + "(" + std::to_string(index) + ")";
}

struct ChildSearch {
  int id;
  HWND found;
};

BOOL CALLBACK matchId(HWND child, LPARAM param) {
  auto& search = *reinterpret_cast<ChildSearch*>(param);
  if (::GetDlgCtrlID(child) == search.id) {
    search.found = child;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

FormSpec formSpec(const std::string& formName) {
  // The window objects only build their layouts here; nothing is loaded, so
  // no service is reached.
  static Services none;
  static App app(none);
  if (formName == "frmMain") return app.frmMain().spec();
  if (formName == "MoPass") return app.moPass().spec();
  if (formName == "MoNavi") return app.moNavi().spec();
  if (formName == "SpotZoom") return app.spotZoom().spec();
  if (formName == "frmAbout") return app.frmAbout().spec();
  if (formName == "frmHelp") return app.frmHelp().spec();
  fail("no window is named " + formName);
}

int controlId(const FormSpec& spec, const std::string& name, int index) {
  for (std::size_t i = 0; i < spec.controls.size(); ++i)
    if (spec.controls[i].name == name && spec.controls[i].index == index) return kFirstControlId + static_cast<int>(i);
  fail(spec.name + " has no control " + controlName(name, index));
}

int menuCommandId(const FormSpec& spec, const std::string& name) {
  int position = 0;
  int found = -1;
  std::function<void(const std::vector<MenuSpec>&)> walk = [&](const std::vector<MenuSpec>& menus) {
    for (const MenuSpec& menu : menus) {
      if (found < 0 && menu.name == name) found = position;
      ++position;
      walk(menu.items);
    }
  };
  walk(spec.menus);
  if (found < 0) fail(spec.name + " has no menu item " + name);
  return kFirstMenuId + found;
}

FormMap FormMap::wait(const std::string& formName, std::uint32_t pid, double seconds) {
  FormSpec spec = formSpec(formName);
  HWND window = waitTopWindow(spec.caption, pid, seconds);
  return FormMap(std::move(spec), window);
}

HWND FormMap::control(const std::string& name, int index) const {
  ChildSearch search{controlId(spec_, name, index), nullptr};
  // EnumChildWindows visits every descendant, so controls inside frames are found too.
  ::EnumChildWindows(window_, matchId, reinterpret_cast<LPARAM>(&search));
  if (!search.found)
    fail(spec_.name + " has no child window with the ID " + std::to_string(search.id) + " of " +
         controlName(name, index));
  return search.found;
}

std::string FormMap::text(const std::string& name, int index) const { return windowText(control(name, index)); }

void FormMap::click(const std::string& name, int index) const { clickButton(control(name, index)); }

void FormMap::menu(const std::string& itemName) const { postCommand(window_, menuCommandId(spec_, itemName)); }

}  // namespace quelby::e2e
