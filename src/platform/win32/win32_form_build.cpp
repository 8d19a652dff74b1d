// Building a form's windows: the top-level window with its menu bar and
// icons, one child window for each control, and the tooltips; and taking
// them down again.
#include "platform/win32/win32_form.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/win32_gaps.h"
#include "platform/win32/win32_ids.h"
#include "platform/win32/win32_text.h"

namespace quelby::win32 {

namespace {

HICON loadIcon(HINSTANCE instance, const std::string& name, int size) {
  if (name.empty()) return nullptr;
  return static_cast<HICON>(LoadImageW(instance, widen(name).c_str(), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

}  // namespace

Win32FormPeer::Win32FormPeer(Win32Ui& ui, Form& form) : ui_(ui), form_(form) {
  collectMenuIds(form_.menus());
  createWindow();
  listControls();
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i]->control->layout().madeFirst) createControl(i);
}

Win32FormPeer::~Win32FormPeer() {
  if (!destroyed_) destroy();
}

void Win32FormPeer::collectMenuIds(std::vector<std::unique_ptr<MenuItem>>& items) {
  // The order of the walk is the one win32_ids.h documents.
  for (auto& item : items) {
    menuItems_.push_back(item.get());
    collectMenuIds(item->items());
  }
}

HMENU Win32FormPeer::buildMenu(MenuItem& menu) {
  HMENU popup = CreatePopupMenu();
  for (auto& child : menu.items()) {
    if (!child->visible()) continue;
    if (child->isSeparator()) {
      AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    } else if (!child->items().empty()) {
      AppendMenuW(popup, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(buildMenu(*child)),
                  widen(child->caption()).c_str());
    } else {
      const auto pos = std::find(menuItems_.begin(), menuItems_.end(), child.get()) - menuItems_.begin();
      AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(menuId(static_cast<int>(pos))),
                  widen(child->caption()).c_str());
    }
  }
  return popup;
}

HMENU Win32FormPeer::buildMenuBar() {
  // Only visible top-level menus are in the bar; the others serve as pop-ups.
  bool any = false;
  for (auto& top : form_.menus()) any = any || top->visible();
  if (!any) return nullptr;
  HMENU bar = CreateMenu();
  for (auto& top : form_.menus()) {
    if (!top->visible()) continue;
    if (top->items().empty()) {
      const auto pos = std::find(menuItems_.begin(), menuItems_.end(), top.get()) - menuItems_.begin();
      AppendMenuW(bar, MF_STRING, static_cast<UINT_PTR>(menuId(static_cast<int>(pos))), widen(top->caption()).c_str());
    } else {
      AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(buildMenu(*top)), widen(top->caption()).c_str());
    }
  }
  return bar;
}

namespace {

struct FormStyles {
  DWORD style = WS_CLIPCHILDREN;
  DWORD ex = 0;
};

// The styles of a form's own window: its frame and buttons, top-most, no activation.
FormStyles formStyles(const FormLayout& layout) {
  FormStyles styles;
  switch (layout.frame) {
    case FrameStyle::Sizable:
      styles.style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
      if (layout.minButton) styles.style |= WS_MINIMIZEBOX;
      if (layout.maxButton) styles.style |= WS_MAXIMIZEBOX;
      break;
    case FrameStyle::FixedDialog:
      styles.style |= WS_CAPTION | WS_SYSMENU;
      styles.ex |= WS_EX_DLGMODALFRAME;
      break;
    case FrameStyle::None:
      styles.style |= WS_POPUP;
      break;
  }
  if (layout.topMost) styles.ex |= WS_EX_TOPMOST;
  // Showing it, moving it or clicking into it leaves the activation alone.
  if (layout.noActivate) styles.ex |= WS_EX_NOACTIVATE;
  if (layout.showInTaskbar) styles.ex |= WS_EX_APPWINDOW;
  return styles;
}

}  // namespace

void Win32FormPeer::createWindow() {
  const FormLayout& layout = form_.layout();
  const FormStyles styles = formStyles(layout);
  // A form without a taskbar button is owned by the hidden application
  // window: owned windows get no button and no Alt-Tab entry.
  HWND owner = layout.showInTaskbar ? nullptr : ui_.appWindow();

  HMENU bar = buildMenuBar();
  hasMenuBar_ = bar != nullptr;

  RECT frame{0, 0, ui_.toPixelsX(layout.clientWidth), ui_.toPixelsY(layout.clientHeight)};
  if (!layout.sizeIsOuter) AdjustWindowRectEx(&frame, styles.style, hasMenuBar_, styles.ex);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;

  const bool placed = layout.left.has_value() || layout.top.has_value();
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  if (placed) {
    x = ui_.toPixelsX(layout.left.value_or(0));
    y = ui_.toPixelsY(layout.top.value_or(0));
    if (layout.positionIsClient && !layout.sizeIsOuter) {
      x += frame.left;
      y += frame.top;
    }
  } else if (layout.frame == FrameStyle::None) {
    x = y = 0;  // CW_USEDEFAULT is for overlapped windows only
  }

  hwnd_ = CreateWindowExW(styles.ex, kFormClassName, widen(form_.caption()).c_str(), styles.style, x, y, width, height,
                          owner, bar, ui_.instance(), this);
  if (!hwnd_) {
    if (bar) DestroyMenu(bar);
    return;
  }
  if (!placed) cascade(width, height);
  setIcons();
  noteSize();
}

void Win32FormPeer::cascade(int width, int height) {
  RECT r;
  GetWindowRect(hwnd_, &r);
  // Without a window manager the system opens every new window at 0,0,
  // over the tray window; a cascade in the work area looks as expected.
  if (r.left == 0 && r.top == 0) {
    const POINT at = ui_.cascade(width, height);
    SetWindowPos(hwnd_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Win32FormPeer::setIcons() {
  const std::string& icon = form_.layout().icon;
  if (icon == kAppIconName) {
    sharedIcon_ = ui_.appIcon();  // the form class's own icons, large and small
  } else if (!icon.empty()) {
    bigIcon_.reset(loadIcon(ui_.instance(), icon, GetSystemMetrics(SM_CXICON)));
    smallIcon_.reset(loadIcon(ui_.instance(), icon, GetSystemMetrics(SM_CXSMICON)));
    if (bigIcon_) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));
    if (smallIcon_) SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
  }
}

void Win32FormPeer::listControls() {
  if (!hwnd_) return;
  // Form::controls() holds every control of the layout except the timers, in
  // the layout's order; the control ID counts the timers too.
  const auto& specs = form_.layout().controls;
  auto next = form_.controls().begin();
  for (std::size_t i = 0; i < specs.size(); ++i) {
    if (specs[i].kind == ControlKind::Timer) continue;
    if (next == form_.controls().end()) break;
    auto cw = makeControlWindow(*this, **next, controlId(static_cast<int>(i)));
    byId_[cw->id] = cw.get();
    byControl_[cw->control] = cw.get();
    controls_.push_back(std::move(cw));
    ++next;
  }
}

void Win32FormPeer::createControls() {
  if (!hwnd_) return;
  // Frames before the controls they hold, whatever the order of the layout.
  // Labels lie beneath the other controls, as drawn text does: a label that
  // reaches under a box or a button never covers it. A new child window goes
  // to the bottom of its siblings, so the labels are made last, in the
  // layout's order, and need no move in the Z order afterwards.
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (!controls_[i]->liesBeneath()) createControl(i);
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i]->liesBeneath()) createControl(i);

  int inputs = 0;
  bool defaultOrCancel = false;
  for (auto& cw : controls_) {
    if (cw->takesInput()) ++inputs;
    if (cw->control->layout().isDefault || cw->control->layout().isCancel) defaultOrCancel = true;
  }
  ui_.setDialogStyle(hwnd_, defaultOrCancel || inputs > 1);
  // The tooltips are made when the form first shows (show()): nobody can
  // point at a control before.
}

void Win32FormPeer::createControl(std::size_t position) {
  ControlWindow& cw = *controls_[position];
  if (cw.hwnd) return;
  Control& c = *cw.control;
  const ControlLayout& s = c.layout();

  HWND parent = hwnd_;
  if (!s.parent.empty()) {
    for (std::size_t j = 0; j < controls_.size(); ++j) {
      ControlWindow& f = *controls_[j];
      if (f.holdsControls() && f.control->name() == s.parent && f.control->index() == s.parentIndex && j != position) {
        createControl(j);
        cw.frame = &f;
        if (f.hwnd) parent = f.hwnd;
        break;
      }
    }
  }

  const int w = ui_.toPixelsX(s.width), h = ui_.toPixelsY(s.height);
  const ControlWindow::ChildStyles styles = cw.prepare(w, h);
  if (!styles.className) return;  // drawn by its parent, or not shown at all
  if (!styles.container) ui_.systemControlsLoaded();
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | styles.style;
  if (c.visible()) style |= WS_VISIBLE;
  if (!c.enabled()) style |= WS_DISABLED;
  const std::wstring text = styles.captioned ? widen(c.recordedText()) : std::wstring();
  HWND child = CreateWindowExW(styles.exStyle, styles.className, text.c_str(), style, ui_.toPixelsX(s.left),
                               ui_.toPixelsY(s.top), w, h + styles.extraHeight, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(cw.id)), ui_.instance(),
                               styles.container ? &cw : nullptr);
  if (!child) return;
  cw.hwnd = child;
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(ui_.font(s.font)), FALSE);

  applying_ = true;
  cw.created();
  applying_ = false;
}

void Win32FormPeer::createTooltips() {
  if (!hwnd_) return;
  for (auto& cw : controls_)
    if (!cw->control->tooltip().empty()) setTooltip(*cw);
}

void Win32FormPeer::setTooltip(ControlWindow& cw) {
  if (!cw.hwnd) return;
  if (!tooltip_) {
    ui_.useCommonControls();
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               ui_.instance(), nullptr);
    if (!tooltip_) return;
    // The tooltips use the windows' own font, made for the screen's DPI.
    SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(ui_.font(FontLayout{})), FALSE);
  }
  std::wstring tip = widen(cw.control->tooltip());
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = hwnd_;
  info.uId = reinterpret_cast<UINT_PTR>(cw.hwnd);
  info.lpszText = tip.data();
  SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  if (!tip.empty()) SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void Win32FormPeer::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (hwnd_) {
    ui_.setDialogStyle(hwnd_, false);
    DestroyWindow(hwnd_);  // also its children, its menu bar and its tooltip window
  }
  hwnd_ = nullptr;
  tooltip_ = nullptr;
  // The windows that showed the icons and pictures are gone: they are freed.
  for (auto& cw : controls_) cw->released();
  bigIcon_.reset();
  smallIcon_.reset();
  sharedIcon_ = nullptr;
}
}  // namespace quelby::win32
