// Every window of the real quelby.exe as its user sees it, at 96 and at
// 120 DPI, read from the windows the program built:
// - no label lies over an input control: where a label's rectangle reaches
//   over a button, box or list, the label is stacked beneath it and its text
//   ends before it;
// - every control the program shows lies inside its parent: the frame that
//   holds it, or the window's client area. A frame without a caption or a
//   border draws nothing, so what counts for it is that the controls in it
//   lie inside the frame and inside the client area.
// The layouts are the program's own (FormLayout, found through the driver's
// form map); a few controls lie outside their parent on purpose and are
// listed with the reason.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "driver/failure.h"
#include "driver/form_map.h"
#include "driver/quelby_app.h"
#include "driver/wait.h"
#include "driver/window_finder.h"

namespace quelby::e2e {
namespace {

// The screen's DPI for the programs started while an object lives: the value
// LogPixels of HKCU\Control Panel\Desktop, which a process reads when it
// starts. The old value (or its absence) is put back at the end.
class SystemDpi {
 public:
  explicit SystemDpi(DWORD dpi) {
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                          KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr) != ERROR_SUCCESS)
      fail("RegCreateKeyExW(HKCU\\Control Panel\\Desktop) failed");
    DWORD size = sizeof old_;
    DWORD type = 0;
    had_ = ::RegQueryValueExW(key_, kValue, nullptr, &type, reinterpret_cast<BYTE*>(&old_), &size) ==
               ERROR_SUCCESS &&
           type == REG_DWORD;
    set(dpi);
  }
  ~SystemDpi() {
    if (had_)
      set(old_);
    else
      ::RegDeleteValueW(key_, kValue);
    ::RegCloseKey(key_);
  }
  SystemDpi(const SystemDpi&) = delete;
  SystemDpi& operator=(const SystemDpi&) = delete;

 private:
  static constexpr const wchar_t* kValue = L"LogPixels";
  void set(DWORD dpi) {
    if (::RegSetValueExW(key_, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi) !=
        ERROR_SUCCESS)
      fail("RegSetValueExW(LogPixels) failed");
  }

  HKEY key_ = nullptr;
  bool had_ = false;
  DWORD old_ = 0;
};

int toPixels(int twips, int dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); }

// A frame that draws nothing: no caption, no border.
bool seeThrough(const ControlLayout& c) { return c.kind == ControlKind::Frame && c.text.empty() && !c.border; }

bool contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string show(const RECT& r) {
  char text[64];
  std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
  return text;
}

std::string nameOf(const ControlLayout& c) {
  return c.index < 0 ? c.name : c.name + "(" + std::to_string(c.index) + ")";
}

// One control's window as the program built it; rectangles in screen pixels.
struct Placed {
  const ControlLayout* layout = nullptr;
  HWND window = nullptr;
  RECT rect{};
  bool shown = false;  // its own visibility, whether or not its frame is shown now
  bool operator==(const Placed& o) const {
    return window == o.window && std::memcmp(&rect, &o.rect, sizeof rect) == 0 && shown == o.shown;
  }
};

RECT clientOnScreen(HWND window) {
  RECT r{};
  ::GetClientRect(window, &r);
  POINT corner{0, 0};
  ::ClientToScreen(window, &corner);
  ::OffsetRect(&r, corner.x, corner.y);
  return r;
}

// Every control that has a window, with its place; taken again until two
// readings agree, so a window that moves meanwhile (the zoom follows the
// pointer) is read at one place.
struct Snapshot {
  RECT client{};
  std::vector<Placed> controls;
  bool operator==(const Snapshot& o) const {
    return std::memcmp(&client, &o.client, sizeof client) == 0 && controls == o.controls;
  }
};

Snapshot readOnce(const FormMap& form) {
  Snapshot s;
  s.client = clientOnScreen(form.window());
  for (const ControlLayout& c : form.layout().controls) {
    if (c.kind == ControlKind::Timer || c.kind == ControlKind::Line) continue;  // no window of their own
    Placed p;
    p.layout = &c;
    p.window = form.control(c.name, c.index);
    ::GetWindowRect(p.window, &p.rect);
    p.shown = (::GetWindowLongW(p.window, GWL_STYLE) & WS_VISIBLE) != 0;
    s.controls.push_back(p);
  }
  return s;
}

Snapshot read(const FormMap& form) {
  Snapshot last = readOnce(form);
  for (int i = 0; i < 20; ++i) {
    Snapshot next = readOnce(form);
    if (next == last) return next;
    last = std::move(next);
    pause(0.05);
  }
  fail(form.layout().name + " kept moving while its controls were read");
}

const Placed* placedOf(const Snapshot& s, HWND window) {
  for (const Placed& p : s.controls)
    if (p.window == window) return &p;
  return nullptr;
}

// Controls that lie outside their parent on purpose.
struct Parked {
  const char* form;
  const char* control;
  const char* why;
};
constexpr Parked kParked[] = {
    {"frmMain", "picNotifier", "the tray's message sink lies below the client area and is never seen"},
    {"NotesWindow", "lstCmnt", "the note texts lie below the client area and are never seen"},
    {"SpotZoom", "Picture1", "the picture is 15 twips taller than the window: its bottom row is cut off"},
};

bool parked(const std::string& form, const ControlLayout& c) {
  for (const Parked& p : kParked)
    if (form == p.form && c.name == p.control) return true;
  return false;
}

// Each shown control against every parent that draws something, up to the
// client area. A parked control that lies inside after all is a fault too:
// the list would no longer say why it is there.
std::vector<std::string> outsideFaults(const FormMap& form, const Snapshot& s) {
  std::vector<std::string> faults;
  const std::string& formName = form.layout().name;
  for (const Placed& p : s.controls) {
    if (!p.shown || seeThrough(*p.layout)) continue;
    bool inside = true;
    std::string where;
    for (HWND parent = ::GetParent(p.window); parent; parent = ::GetParent(parent)) {
      if (parent == form.window()) {
        if (!contains(s.client, p.rect)) {
          inside = false;
          where = "the client area " + show(s.client);
        }
        break;
      }
      const Placed* frame = placedOf(s, parent);
      if (!frame) break;
      if (seeThrough(*frame->layout)) continue;
      const RECT frameClient = clientOnScreen(parent);
      if (!contains(frameClient, p.rect)) {
        inside = false;
        where = nameOf(*frame->layout) + " " + show(frameClient);
        break;
      }
    }
    if (parked(formName, *p.layout)) {
      if (inside) faults.push_back(nameOf(*p.layout) + " is listed as lying outside, but lies inside");
    } else if (!inside) {
      faults.push_back(nameOf(*p.layout) + " " + show(p.rect) + " reaches outside " + where);
    }
  }
  return faults;
}

// The rectangle the label's text takes, measured with the font the program
// gives it at this DPI and placed the way a static control draws it.
RECT textRect(const Placed& label, int dpi) {
  const FontLayout& f = label.layout->font;
  HFONT font = ::CreateFontW(-static_cast<int>(std::lround(f.points * dpi / 72.0)), 0, 0, 0,
                             f.bold ? FW_BOLD : FW_NORMAL, FALSE, f.underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                             wide(f.face).c_str());
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, font);
  const LONG type = ::GetWindowLongW(label.window, GWL_STYLE) & SS_TYPEMASK;
  const int width = label.rect.right - label.rect.left;
  RECT r{0, 0, width, 0};
  const std::wstring text = wide(windowText(label.window));
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_EXPANDTABS | (type == SS_LEFTNOWORDWRAP ? 0 : DT_WORDBREAK));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(font);
  const int textWidth = std::min<int>(r.right, width);
  int left = label.rect.left;
  if (type == SS_CENTER) left += (width - textWidth) / 2;
  if (type == SS_RIGHT) left += width - textWidth;
  return {left, label.rect.top, left + textWidth, label.rect.top + r.bottom};
}

// True when `window` lies in `container`, directly or in a frame inside it.
bool within(HWND window, HWND container) {
  for (HWND p = ::GetParent(window); p; p = ::GetParent(p))
    if (p == container) return true;
  return false;
}

// The ancestor of `window` (or `window` itself) whose parent is `parent`.
HWND childOf(HWND window, HWND parent) {
  while (window && ::GetParent(window) != parent) window = ::GetParent(window);
  return window;
}

// True when sibling `a` is stacked above sibling `b`.
bool above(HWND a, HWND b) {
  for (HWND w = ::GetWindow(b, GW_HWNDPREV); w; w = ::GetWindow(w, GW_HWNDPREV))
    if (w == a) return true;
  return false;
}

// Each shown label against each shown input in the same container (the
// label's frame or client area, or a frame inside it) that it reaches over.
std::vector<std::string> labelFaults(const Snapshot& s, int dpi) {
  std::vector<std::string> faults;
  for (const Placed& label : s.controls) {
    if (!label.shown || label.layout->kind != ControlKind::Label) continue;
    const HWND container = ::GetParent(label.window);
    for (const Placed& input : s.controls) {
      if (!input.shown || !isInputKind(input.layout->kind) || !within(input.window, container)) continue;
      if (!overlap(label.rect, input.rect)) continue;
      const std::string pair = nameOf(*label.layout) + " and " + nameOf(*input.layout);
      if (!above(childOf(input.window, container), label.window))
        faults.push_back(pair + ": the label is stacked above the control");
      const RECT text = textRect(label, dpi);
      if (overlap(text, input.rect))
        faults.push_back(pair + ": the label's text " + show(text) + " runs under the control " + show(input.rect));
    }
  }
  return faults;
}

// One window of the table: how it is brought up, and the state checked.
struct WindowCase {
  const char* formName;
  const char* menuItem;  // the main window's menu item that opens it; empty for the main window
  const char* caption;   // its caption once loaded; empty: the layout's
};
constexpr WindowCase kWindows[] = {
    {"frmMain", "", ""},
    {"PasswordWindow", "menuPass", ""},
    {"NotesWindow", "menuNavi", ""},
    {"SpotZoom", "menuZoom", ""},
    {"frmAbout", "menuAbout", "About Quelby"},
    {"frmHelp", "menuHelpHelp", "Quelby - Help"},
};

class LayoutE2E : public QuelbyTest, public ::testing::WithParamInterface<int> {
 protected:
  void prepare(ScratchDir&) override {
    dpi_ = std::make_unique<SystemDpi>(static_cast<DWORD>(GetParam()));
    // The zoom follows the pointer; at the left edge it would ask a question.
    ::SetCursorPos(640, 400);
  }
  void TearDown() override {
    QuelbyTest::TearDown();
    dpi_.reset();
  }

  FormMap open(const WindowCase& w) {
    if (!*w.menuItem) return main();
    main().menu(w.menuItem);
    if (!*w.caption) return waitForm(w.formName);
    return FormMap(formLayout(w.formName), waitTopWindow(w.caption, app().pid()));
  }

  // Brings the window into the state in which the user sees most of it.
  void uncover(const FormMap& form) {
    const std::string& name = form.layout().name;
    if (name == "PasswordWindow") {
      form.click("cmdSetup");
      waitFor("the set-up editor", [&] { return isVisible(form.control("frmSetup")); });
    } else if (name == "NotesWindow") {
      // It opens minimized, and its first check shows one of its three
      // views; the user restores it from the taskbar.
      waitFor("the notes window's first view", [&] {
        int shown = 0;
        for (const char* frame : {"FrameFind", "FrameList", "FrameNoTask"}) shown += isVisible(form.control(frame));
        return isMinimized(form.window()) && shown == 1;
      });
      ::PostMessageW(form.window(), WM_SYSCOMMAND, SC_RESTORE, 0);
      waitFor("the restored notes window", [&] { return !isMinimized(form.window()); });
    }
  }

  std::unique_ptr<SystemDpi> dpi_;
};

TEST_P(LayoutE2E, NoLabelLiesOverAControlAndEveryControlLiesInsideItsParent) {
  const int dpi = GetParam();
  {
    // The program really runs at this DPI: its client area is the layout's size at it.
    RECT client{};
    ::GetClientRect(main().window(), &client);
    ASSERT_EQ(client.right, toPixels(main().layout().clientWidth, dpi)) << "quelby.exe did not start at " << dpi
                                                                         << " DPI";
  }
  for (const WindowCase& w : kWindows) {
    SCOPED_TRACE(w.formName);
    const FormMap form = open(w);
    uncover(form);
    const Snapshot s = read(form);
    for (const std::string& fault : outsideFaults(form, s)) ADD_FAILURE() << fault;
    for (const std::string& fault : labelFaults(s, dpi)) ADD_FAILURE() << fault;
    saveScreenshot("LayoutE2E." + std::string(w.formName) + "." + std::to_string(dpi), form.window());
  }
}

INSTANTIATE_TEST_SUITE_P(Dpi, LayoutE2E, ::testing::Values(96, 120),
                         [](const ::testing::TestParamInfo<int>& info) { return "At" + std::to_string(info.param); });

}  // namespace
}  // namespace quelby::e2e
