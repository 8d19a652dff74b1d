#include "platform/win32/win32_form.h"
#include "platform/win32/win32_paint.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "platform/win32/win32_gaps.h"
#include "platform/win32/win32_ids.h"
#include "platform/win32/win32_text.h"

namespace quelby::win32 {

namespace {

constexpr Color kDefaultFormBack = kColorButtonFace;
constexpr wchar_t kPasswordMask = L'*';
// Extra height of a drop-down combo's window: its list part.
constexpr int kComboListPixels = 160;
constexpr UINT_PTR kPasswordSubclassId = 1;

bool isInput(ControlKind kind) {
  switch (kind) {
    case ControlKind::Button:
    case ControlKind::PictureButton:
    case ControlKind::TextBox:
    case ControlKind::PasswordBox:
    case ControlKind::MultiLineText:
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
    case ControlKind::CheckBox:
      return true;
    default:
      return false;
  }
}


bool isButton(ControlKind kind) { return kind == ControlKind::Button || kind == ControlKind::PictureButton; }

HICON loadIcon(HINSTANCE instance, const std::string& name, int size) {
  if (name.empty()) return nullptr;
  return static_cast<HICON>(LoadImageW(instance, widen(name).c_str(), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

HBITMAP loadBitmap(HINSTANCE instance, const std::string& name) {
  if (name.empty()) return nullptr;
  return static_cast<HBITMAP>(LoadImageW(instance, widen(name).c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// The edit part of a password box answers requests for its text only while
// the peer itself reads it: another process (or any other code) that sends
// WM_GETTEXT gets the empty text.
LRESULT CALLBACK passwordProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  auto* peer = reinterpret_cast<Win32FormPeer*>(ref);
  switch (msg) {
    case WM_GETTEXT:
      if (!peer->readingSecret()) {
        if (wp > 0 && lp) reinterpret_cast<wchar_t*>(lp)[0] = L'\0';
        return 0;
      }
      break;
    case WM_GETTEXTLENGTH:
    case EM_GETLINE:
      if (!peer->readingSecret()) return 0;
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, passwordProc, kPasswordSubclassId);
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

// ---------------------------------------------------------------- the glue

LRESULT CALLBACK formWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* peer = static_cast<Win32FormPeer*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
    peer->attach(hwnd);
  }
  auto* peer = reinterpret_cast<Win32FormPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!peer) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    peer->detached();
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  return peer->formMessage(msg, wp, lp);
}

LRESULT CALLBACK containerWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  using ControlWindow = Win32FormPeer::ControlWindow;
  if (msg == WM_NCCREATE) {
    auto* cw = static_cast<ControlWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cw));
    cw->hwnd = hwnd;
  }
  auto* cw = reinterpret_cast<ControlWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!cw) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    cw->hwnd = nullptr;
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  return cw->peer->containerMessage(*cw, msg, wp, lp);
}

// ---------------------------------------------------------------- creation

Win32FormPeer::Win32FormPeer(Win32Ui& ui, Form& form) : ui_(ui), form_(form) {
  collectMenuIds(form_.menus());
  createWindow();
  createControls();
  createTooltips();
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

void Win32FormPeer::createWindow() {
  const FormLayout& layout = form_.layout();
  DWORD style = WS_CLIPCHILDREN;
  DWORD ex = 0;
  switch (layout.frame) {
    case FrameStyle::Sizable:
      style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
      if (layout.minButton) style |= WS_MINIMIZEBOX;
      if (layout.maxButton) style |= WS_MAXIMIZEBOX;
      break;
    case FrameStyle::FixedDialog:
      style |= WS_CAPTION | WS_SYSMENU;
      ex |= WS_EX_DLGMODALFRAME;
      break;
    case FrameStyle::None:
      style |= WS_POPUP;
      break;
  }
  if (layout.topMost) ex |= WS_EX_TOPMOST;
  // Showing it, moving it or clicking into it leaves the activation alone.
  if (layout.noActivate) ex |= WS_EX_NOACTIVATE;
  // A form without a taskbar button is owned by the hidden application
  // window: owned windows get no button and no Alt-Tab entry.
  HWND owner = nullptr;
  if (layout.showInTaskbar)
    ex |= WS_EX_APPWINDOW;
  else
    owner = ui_.appWindow();

  HMENU bar = buildMenuBar();
  hasMenuBar_ = bar != nullptr;

  RECT frame{0, 0, ui_.toPixelsX(layout.clientWidth), ui_.toPixelsY(layout.clientHeight)};
  if (!layout.sizeIsOuter) AdjustWindowRectEx(&frame, style, hasMenuBar_, ex);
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

  hwnd_ = CreateWindowExW(ex, kFormClassName, widen(form_.caption()).c_str(), style, x, y, width, height, owner, bar,
                          ui_.instance(), this);
  if (!hwnd_) {
    if (bar) DestroyMenu(bar);
    return;
  }
  if (!placed) {
    RECT r;
    GetWindowRect(hwnd_, &r);
    // Without a window manager the system opens every new window at 0,0,
    // over the tray window; a cascade in the work area looks as expected.
    if (r.left == 0 && r.top == 0) {
      const POINT at = ui_.cascade(width, height);
      SetWindowPos(hwnd_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (!layout.icon.empty()) {
    bigIcon_ = loadIcon(ui_.instance(), layout.icon, GetSystemMetrics(SM_CXICON));
    smallIcon_ = loadIcon(ui_.instance(), layout.icon, GetSystemMetrics(SM_CXSMICON));
    if (bigIcon_) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    if (smallIcon_) SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  }
  noteSize();
}

void Win32FormPeer::createControls() {
  if (!hwnd_) return;
  // Form::controls() holds every control of the layout except the timers, in
  // the layout's order; the control ID counts the timers too.
  const auto& specs = form_.layout().controls;
  auto next = form_.controls().begin();
  for (std::size_t i = 0; i < specs.size(); ++i) {
    if (specs[i].kind == ControlKind::Timer) continue;
    if (next == form_.controls().end()) break;
    auto cw = std::make_unique<ControlWindow>();
    cw->peer = this;
    cw->control = next->get();
    cw->id = controlId(static_cast<int>(i));
    byId_[cw->id] = cw.get();
    byControl_[cw->control] = cw.get();
    controls_.push_back(std::move(cw));
    ++next;
  }
  // Frames before the controls they hold, whatever the order of the layout.
  for (std::size_t i = 0; i < controls_.size(); ++i) createControl(i);
  // Labels lie beneath the other controls, as drawn text does: a label that
  // reaches under a box or a button never covers it.
  for (auto& cw : controls_)
    if (cw->hwnd && cw->control->kind() == ControlKind::Label)
      SetWindowPos(cw->hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  int inputs = 0;
  bool defaultOrCancel = false;
  for (auto& cw : controls_) {
    if (isInput(cw->control->kind())) ++inputs;
    if (cw->control->layout().isDefault || cw->control->layout().isCancel) defaultOrCancel = true;
  }
  ui_.setDialogStyle(hwnd_, defaultOrCancel || inputs > 1);
}

void Win32FormPeer::createControl(std::size_t position) {
  ControlWindow& cw = *controls_[position];
  if (cw.hwnd) return;
  Control& c = *cw.control;
  const ControlLayout& s = c.layout();

  HWND parent = hwnd_;
  if (!s.parent.empty()) {
    for (std::size_t j = 0; j < controls_.size(); ++j) {
      Control& f = *controls_[j]->control;
      if (f.kind() == ControlKind::Frame && f.name() == s.parent && f.index() == s.parentIndex && j != position) {
        createControl(j);
        cw.frame = controls_[j].get();
        if (cw.frame->hwnd) parent = cw.frame->hwnd;
        break;
      }
    }
  }
  if (s.kind == ControlKind::Line) return;  // drawn by its parent

  const int x = ui_.toPixelsX(s.left), y = ui_.toPixelsY(s.top);
  int w = ui_.toPixelsX(s.width), h = ui_.toPixelsY(s.height);
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  if (c.visible()) style |= WS_VISIBLE;
  if (!c.enabled()) style |= WS_DISABLED;
  DWORD ex = 0;
  const wchar_t* cls = L"STATIC";
  std::wstring text = widen(c.text());
  void* param = nullptr;

  switch (s.kind) {
    case ControlKind::Button:
      cls = L"BUTTON";
      style |= WS_TABSTOP;
      cw.ownerDraw = c.backColor() != kColorDefault;
      style |= cw.ownerDraw ? BS_OWNERDRAW : (s.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      break;
    case ControlKind::PictureButton:
      cls = L"BUTTON";
      style |= WS_TABSTOP;
      cw.ownerDraw = c.backColor() != kColorDefault;
      style |= cw.ownerDraw ? BS_OWNERDRAW : (BS_PUSHBUTTON | BS_ICON);
      text.clear();
      cw.icon = loadIcon(ui_.instance(), s.image, GetSystemMetrics(SM_CXICON));
      break;
    case ControlKind::Label:
      cls = L"STATIC";
      style |= SS_NOTIFY;
      if (s.align == Align::Center)
        style |= SS_CENTER;
      else if (s.align == Align::Right)
        style |= SS_RIGHT;
      else
        style |= s.wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
      break;
    case ControlKind::TextBox:
    case ControlKind::PasswordBox:
      cls = L"EDIT";
      style |= WS_TABSTOP | ES_AUTOHSCROLL;
      if (s.kind == ControlKind::PasswordBox) style |= ES_PASSWORD;
      ex |= WS_EX_CLIENTEDGE;
      break;
    case ControlKind::MultiLineText:
      cls = L"EDIT";
      style |= WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | ES_AUTOVSCROLL;
      ex |= WS_EX_CLIENTEDGE;
      break;
    case ControlKind::ComboBox:
      cls = L"COMBOBOX";
      style |= WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL;
      h += kComboListPixels;
      break;
    case ControlKind::ListBox:
      cls = L"LISTBOX";
      style |= WS_TABSTOP | LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT;
      ex |= WS_EX_CLIENTEDGE;
      text.clear();
      break;
    case ControlKind::CheckBox:
      cls = L"BUTTON";
      style |= WS_TABSTOP | BS_AUTOCHECKBOX;
      break;
    case ControlKind::Frame:
      cls = kContainerClassName;
      style |= WS_CLIPCHILDREN;
      ex |= WS_EX_CONTROLPARENT;
      param = &cw;
      break;
    case ControlKind::Picture:
      cls = kPictureClassName;
      if (s.border) ex |= WS_EX_CLIENTEDGE;
      param = &cw;
      text.clear();
      cw.icon = nullptr;
      if (!s.image.empty()) {
        cw.icon = static_cast<HICON>(LoadImageW(ui_.instance(), widen(s.image).c_str(), IMAGE_ICON, w, h, LR_DEFAULTCOLOR));
        if (!cw.icon) cw.bitmap = loadBitmap(ui_.instance(), s.image);
      }
      break;
    case ControlKind::Line:
    case ControlKind::Timer:
      return;
  }

  // Password boxes get their text only after the guard is in place.
  const bool secret = s.kind == ControlKind::PasswordBox;
  HWND child = CreateWindowExW(ex, cls, secret ? L"" : text.c_str(), style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(cw.id)), ui_.instance(), param);
  if (!child) return;
  cw.hwnd = child;
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(ui_.font(s.font)), FALSE);

  applying_ = true;
  switch (s.kind) {
    case ControlKind::PictureButton:
      if (cw.icon) SendMessageW(child, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(cw.icon));
      break;
    case ControlKind::PasswordBox:
      SetWindowSubclass(child, passwordProc, kPasswordSubclassId, reinterpret_cast<DWORD_PTR>(this));
      SendMessageW(child, EM_SETPASSWORDCHAR, kPasswordMask, 0);
      SetWindowTextW(child, text.c_str());
      break;
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
      applyItems(cw);
      break;
    case ControlKind::CheckBox:
      SendMessageW(child, BM_SETCHECK, c.checked() ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    default:
      break;
  }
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
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               ui_.instance(), nullptr);
    if (!tooltip_) return;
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

// ---------------------------------------------------------------- lookups

Win32FormPeer::ControlWindow* Win32FormPeer::byId(int id) {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

Win32FormPeer::ControlWindow* Win32FormPeer::byHwnd(HWND hwnd) {
  if (!hwnd) return nullptr;
  for (auto& cw : controls_)
    if (cw->hwnd == hwnd) return cw.get();
  return nullptr;
}

Win32FormPeer::ControlWindow* Win32FormPeer::byControl(const Control& control) const {
  auto it = byControl_.find(&control);
  return it == byControl_.end() ? nullptr : it->second;
}

Win32FormPeer::ControlWindow* Win32FormPeer::defaultButton() {
  for (auto& cw : controls_)
    if (isButton(cw->control->kind()) && cw->control->layout().isDefault) return cw.get();
  return nullptr;
}

Win32FormPeer::ControlWindow* Win32FormPeer::cancelButton() {
  for (auto& cw : controls_)
    if (isButton(cw->control->kind()) && cw->control->layout().isCancel) return cw.get();
  return nullptr;
}

void Win32FormPeer::press(ControlWindow* button) {
  // Enter and Esc press a button only when the user could click it.
  if (!button || !button->hwnd || !IsWindowVisible(button->hwnd) || !IsWindowEnabled(button->hwnd)) return;
  button->control->fireClick();
}

// ---------------------------------------------------------------- text and lists

std::string Win32FormPeer::readText(const ControlWindow& cw) {
  if (!cw.hwnd) return {};
  readingSecret_ = true;
  const int n = GetWindowTextLengthW(cw.hwnd);
  std::wstring text(static_cast<std::size_t>(n > 0 ? n : 0) + 1, L'\0');
  const int got = GetWindowTextW(cw.hwnd, text.data(), n + 1);
  readingSecret_ = false;
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  std::string out = narrow(text);
  if (cw.control->kind() == ControlKind::PasswordBox) SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
  return out;
}

void Win32FormPeer::applyText(ControlWindow& cw) {
  Control& c = *cw.control;
  if (c.kind() == ControlKind::PictureButton || c.kind() == ControlKind::ListBox) return;
  if (cw.hwnd) {
    SetWindowTextW(cw.hwnd, widen(c.text()).c_str());
  }
  if (c.kind() == ControlKind::Frame && cw.hwnd) InvalidateRect(cw.hwnd, nullptr, TRUE);
}

void Win32FormPeer::applyItems(ControlWindow& cw) {
  Control& c = *cw.control;
  if (!cw.hwnd) return;
  if (c.kind() == ControlKind::ComboBox) {
    // The edit part keeps its text while the list is rebuilt.
    const std::wstring text = widen(c.text());
    SendMessageW(cw.hwnd, CB_RESETCONTENT, 0, 0);
    for (const auto& item : c.items()) SendMessageW(cw.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(item).c_str()));
    if (c.listIndex() >= 0)
      SendMessageW(cw.hwnd, CB_SETCURSEL, static_cast<WPARAM>(c.listIndex()), 0);
    else
      SetWindowTextW(cw.hwnd, text.c_str());
  } else if (c.kind() == ControlKind::ListBox) {
    SendMessageW(cw.hwnd, WM_SETREDRAW, FALSE, 0);
    SendMessageW(cw.hwnd, LB_RESETCONTENT, 0, 0);
    for (const auto& item : c.items()) SendMessageW(cw.hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(item).c_str()));
    SendMessageW(cw.hwnd, LB_SETCURSEL, static_cast<WPARAM>(c.listIndex()), 0);
    SendMessageW(cw.hwnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(cw.hwnd, nullptr, TRUE);
  }
}

void Win32FormPeer::applyListIndex(ControlWindow& cw) {
  Control& c = *cw.control;
  if (!cw.hwnd) return;
  if (c.kind() == ControlKind::ComboBox) {
    SendMessageW(cw.hwnd, CB_SETCURSEL, static_cast<WPARAM>(c.listIndex()), 0);
    if (c.listIndex() < 0) SetWindowTextW(cw.hwnd, widen(c.text()).c_str());
  } else if (c.kind() == ControlKind::ListBox) {
    SendMessageW(cw.hwnd, LB_SETCURSEL, static_cast<WPARAM>(c.listIndex()), 0);
  }
}

void Win32FormPeer::applyBackColor(ControlWindow& cw) {
  Control& c = *cw.control;
  if (!cw.hwnd) return;
  if (isButton(c.kind()) && !cw.ownerDraw && c.backColor() != kColorDefault) {
    // A themed button cannot show a colour of its own: from its first
    // colour on, the button draws itself.
    cw.ownerDraw = true;
    LONG_PTR style = GetWindowLongPtrW(cw.hwnd, GWL_STYLE);
    style = (style & ~static_cast<LONG_PTR>(BS_TYPEMASK | BS_ICON)) | BS_OWNERDRAW;
    SetWindowLongPtrW(cw.hwnd, GWL_STYLE, style);
  }
  InvalidateRect(cw.hwnd, nullptr, TRUE);
  // Children of a frame that take its colour repaint with it.
  if (c.kind() == ControlKind::Frame) RedrawWindow(cw.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// ---------------------------------------------------------------- changes from the program

void Win32FormPeer::controlChanged(Control& control, Prop prop) {
  if (destroyed_) return;
  ControlWindow* cw = byControl(control);
  if (!cw) return;
  if (control.kind() == ControlKind::Line) {
    // Lines live in their parent's paint.
    HWND parent = cw->frame && cw->frame->hwnd ? cw->frame->hwnd : hwnd_;
    const ControlLayout& s = control.layout();
    RECT r{ui_.toPixelsX(std::min(s.left, s.left + s.width)) - s.lineWidth - 1,
           ui_.toPixelsY(std::min(s.top, s.top + s.height)) - s.lineWidth - 1,
           ui_.toPixelsX(std::max(s.left, s.left + s.width)) + s.lineWidth + 1,
           ui_.toPixelsY(std::max(s.top, s.top + s.height)) + s.lineWidth + 1};
    InvalidateRect(parent, &r, TRUE);
    return;
  }
  if (!cw->hwnd) return;
  applying_ = true;
  switch (prop) {
    case Prop::Text:
      applyText(*cw);
      break;
    case Prop::Enabled:
      EnableWindow(cw->hwnd, control.enabled());
      break;
    case Prop::Visible:
      ShowWindow(cw->hwnd, control.visible() ? SW_SHOWNA : SW_HIDE);
      break;
    case Prop::BackColor:
      applyBackColor(*cw);
      break;
    case Prop::ForeColor:
      InvalidateRect(cw->hwnd, nullptr, TRUE);
      break;
    case Prop::Checked:
      SendMessageW(cw->hwnd, BM_SETCHECK, control.checked() ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case Prop::Items:
      applyItems(*cw);
      break;
    case Prop::ListIndex:
      applyListIndex(*cw);
      break;
    case Prop::Tooltip:
      setTooltip(*cw);
      break;
  }
  applying_ = false;
}

void Win32FormPeer::captionChanged() {
  if (!destroyed_ && hwnd_) SetWindowTextW(hwnd_, widen(form_.caption()).c_str());
}

// ---------------------------------------------------------------- window operations

void Win32FormPeer::noteSize() {
  RECT r;
  if (hwnd_ && GetClientRect(hwnd_, &r)) lastSize_ = {r.right, r.bottom};
}

void Win32FormPeer::fireResizeIfChanged() {
  if (!shownOnce_ || destroyed_) return;
  const WindowState now = IsIconic(hwnd_) ? WindowState::Minimized : WindowState::Normal;
  RECT r;
  GetClientRect(hwnd_, &r);
  const SIZE size{r.right, r.bottom};
  // A minimized window reports a zero client area: only the state counts then.
  const bool sizeChanged = now == WindowState::Normal && (size.cx != lastSize_.cx || size.cy != lastSize_.cy);
  if (now == lastState_ && !sizeChanged) return;
  lastState_ = now;
  if (now == WindowState::Normal) lastSize_ = size;
  form_.fireResize();
}

void Win32FormPeer::show() {
  if (destroyed_ || !hwnd_) return;
  const bool first = !shownOnce_;
  if (pendingState_) {
    const WindowState wanted = *pendingState_;
    pendingState_.reset();
    if (wanted == WindowState::Minimized) {
      ShowWindow(hwnd_, SW_SHOWMINNOACTIVE);
    } else {
      ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
      SetForegroundWindow(hwnd_);
    }
  } else if (IsIconic(hwnd_)) {
    ShowWindow(hwnd_, SW_SHOWMINNOACTIVE);
  } else if (form_.layout().noActivate) {
    ShowWindow(hwnd_, SW_SHOWNA);
  } else {
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
  }
  if (first) {
    shownOnce_ = true;
    lastState_ = IsIconic(hwnd_) ? WindowState::Minimized : WindowState::Normal;
    noteSize();
    restoreFocus();
    form_.fireResize();
  } else {
    fireResizeIfChanged();
  }
}

void Win32FormPeer::hide() {
  if (destroyed_ || !hwnd_ || !IsWindowVisible(hwnd_)) return;
  // Should the system pass the activation to a no-activate form, that form
  // hands it on itself (win32_activation.cpp).
  ShowWindow(hwnd_, SW_HIDE);
}

bool Win32FormPeer::visible() const { return !destroyed_ && hwnd_ && IsWindowVisible(hwnd_); }

WindowState Win32FormPeer::state() const {
  if (destroyed_ || !hwnd_) return WindowState::Normal;
  if (pendingState_ && !IsWindowVisible(hwnd_)) return *pendingState_;
  return IsIconic(hwnd_) ? WindowState::Minimized : WindowState::Normal;
}

void Win32FormPeer::setState(WindowState wanted, bool activate) {
  if (destroyed_ || !hwnd_ || state() == wanted) return;
  if (!IsWindowVisible(hwnd_)) {
    // Minimizing or restoring a hidden window would show it: the state is
    // kept and applied when the window is shown.
    pendingState_ = wanted;
    lastState_ = wanted;
    form_.fireResize();
    return;
  }
  if (wanted == WindowState::Minimized) {
    ShowWindow(hwnd_, SW_MINIMIZE);
  } else if (activate) {
    ShowWindow(hwnd_, SW_RESTORE);
    SetForegroundWindow(hwnd_);
  } else {
    // Restoring hands the foreground to the desktop under Wine, even without
    // activation: the window that had it gets it back.
    HWND before = GetForegroundWindow();
    ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    if (before && before != hwnd_) {
      if (GetForegroundWindow() != before) SetForegroundWindow(before);
      // Wine moves the foreground a moment later, when it handles the X
      // events of the restore: watch for that for a quarter of a second.
      giveBackTo_ = before;
      giveBackChecks_ = kGiveBackChecks;
      SetTimer(hwnd_, kGiveBackTimer, 10, nullptr);
    }
  }
  if (destroyed_) return;
  // The resize event is raised before this returns, whatever the system sent.
  fireResizeIfChanged();
}

void Win32FormPeer::giveBackForeground() {
  HWND fg = GetForegroundWindow();
  // Only a foreground that went to the desktop, to nobody or to this window
  // is given back: a window the user activated meanwhile keeps it.
  const bool taken = fg == nullptr || fg == hwnd_ || fg == GetDesktopWindow() || fg == GetShellWindow();
  if (giveBackTo_ && IsWindow(giveBackTo_) && fg != giveBackTo_ && taken) SetForegroundWindow(giveBackTo_);
  if (--giveBackChecks_ <= 0 || !giveBackTo_ || !IsWindow(giveBackTo_) || (fg != giveBackTo_ && !taken)) {
    KillTimer(hwnd_, kGiveBackTimer);
    giveBackTo_ = nullptr;
  }
}

void Win32FormPeer::paintPicture(Control& control, unsigned format, Handle picture, float widthTwips,
                                 float heightTwips) {
  ControlWindow* cw = byControl(control);
  if (destroyed_ || !cw || !cw->hwnd) return;
  paintPictureTwips(cw->hwnd, format, picture, widthTwips, heightTwips, ui_.screen().twipsPerPixelX(),
                    ui_.screen().twipsPerPixelY());
}

TwipRect Win32FormPeer::outerRect() const {
  if (destroyed_ || !hwnd_) return {};
  RECT r;
  if (IsIconic(hwnd_)) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(hwnd_, &wp);
    r = wp.rcNormalPosition;
  } else {
    GetWindowRect(hwnd_, &r);
  }
  const int tx = ui_.screen().twipsPerPixelX(), ty = ui_.screen().twipsPerPixelY();
  return {r.left * tx, r.top * ty, (r.right - r.left) * tx, (r.bottom - r.top) * ty};
}

void Win32FormPeer::moveTo(int left, int top) {
  if (destroyed_ || !hwnd_) return;
  const int x = ui_.toPixelsX(left), y = ui_.toPixelsY(top);
  // A move to where the window already stands changes nothing; under Wine it
  // would still repaint the window, blanking what was drawn into it, and it
  // costs as long as a real move (about 0.7 ms against 1.4 us for the look),
  // while the zoom and notes windows move on every tick.
  RECT r;
  if (!IsIconic(hwnd_) && GetWindowRect(hwnd_, &r) && r.left == x && r.top == y) return;
  SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FormPeer::resizeTo(int width, int height) {
  if (destroyed_ || !hwnd_) return;
  const int cx = ui_.toPixelsX(width), cy = ui_.toPixelsY(height);
  RECT r;
  if (!IsIconic(hwnd_) && GetWindowRect(hwnd_, &r) && r.right - r.left == cx && r.bottom - r.top == cy) return;
  SetWindowPos(hwnd_, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FormPeer::activate() {
  if (destroyed_ || !hwnd_) return;
  activating_ = true;
  SetForegroundWindow(hwnd_);
  activating_ = false;
}

Handle Win32FormPeer::handle() const { return destroyed_ ? 0 : static_cast<Handle>(reinterpret_cast<UINT_PTR>(hwnd_)); }

Handle Win32FormPeer::controlHandle(const Control& control) const {
  ControlWindow* cw = byControl(control);
  return destroyed_ || !cw ? 0 : static_cast<Handle>(reinterpret_cast<UINT_PTR>(cw->hwnd));
}

std::uint32_t Win32FormPeer::iconHandle() const {
  return static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(bigIcon_));
}

void Win32FormPeer::popupMenu(MenuItem& menu) {
  if (destroyed_ || !hwnd_) return;
  HMENU popup = buildMenu(menu);
  POINT at;
  GetCursorPos(&at);
  // The menu closes when the user clicks elsewhere only if its owner window
  // is the foreground window (Windows). Under Wine, making an already visible
  // window foreground right before TrackPopupMenu often closes the menu at
  // once; the hidden application window as the owner avoids both problems.
  HWND owner = ui_.appWindow();
  HWND before = GetForegroundWindow();
  if (before != owner) SetForegroundWindow(owner);
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, owner, nullptr));
  // The documented companion of the call above: the next click reaches its
  // target instead of reopening the menu.
  PostMessageW(owner, WM_NULL, 0, 0);
  DestroyMenu(popup);
  const int position = static_cast<int>(chosen) - kFirstMenuId;
  if (chosen != 0 && position >= 0 && position < static_cast<int>(menuItems_.size()) && !destroyed_)
    menuItems_[static_cast<std::size_t>(position)]->fireClick();
  // The hidden window cannot take keys: when nothing else took the
  // foreground, it goes back to the window that had it before.
  if (GetForegroundWindow() == owner && before && before != owner && IsWindow(before)) SetForegroundWindow(before);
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
  for (auto& cw : controls_) {
    if (cw->icon) DestroyIcon(cw->icon);
    if (cw->bitmap) DeleteObject(cw->bitmap);
    cw->icon = nullptr;
    cw->bitmap = nullptr;
    cw->hwnd = nullptr;
  }
  if (bigIcon_) DestroyIcon(bigIcon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
  bigIcon_ = smallIcon_ = nullptr;
}

// ---------------------------------------------------------------- focus

void Win32FormPeer::restoreFocus() {
  if (!hwnd_ || GetForegroundWindow() != hwnd_) return;
  if (savedFocus_ && IsWindow(savedFocus_) && IsChild(hwnd_, savedFocus_) && IsWindowVisible(savedFocus_) &&
      IsWindowEnabled(savedFocus_)) {
    SetFocus(savedFocus_);
    return;
  }
  // The first control that takes the keyboard, in tab order.
  HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  if (first) SetFocus(first);
}

// ---------------------------------------------------------------- painting

Color Win32FormPeer::backOf(ControlWindow* container) const {
  for (ControlWindow* c = container; c; c = c->frame)
    if (c->control->backColor() != kColorDefault) return c->control->backColor();
  const Color formBack = form_.layout().backColor;
  return formBack == kColorDefault ? kDefaultFormBack : formBack;
}

void Win32FormPeer::paintLines(HDC dc, ControlWindow* frame) {
  for (auto& cw : controls_) {
    Control& c = *cw->control;
    if (c.kind() != ControlKind::Line || cw->frame != frame || !c.visible()) continue;
    const ControlLayout& s = c.layout();
    const Color color = c.foreColor() == kColorDefault ? 0x00000000 : c.foreColor();
    HPEN pen = CreatePen(PS_SOLID, std::max(1, s.lineWidth), Win32Ui::resolve(color));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, ui_.toPixelsX(s.left), ui_.toPixelsY(s.top), nullptr);
    LineTo(dc, ui_.toPixelsX(s.left + s.width), ui_.toPixelsY(s.top + s.height));
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

void Win32FormPeer::paintFrame(ControlWindow& cw, HDC dc) {
  Control& c = *cw.control;
  RECT r;
  GetClientRect(cw.hwnd, &r);
  const std::wstring text = widen(c.text());
  if (!text.empty()) {
    // A group box: an etched border whose top runs through the caption.
    HGDIOBJ oldFont = SelectObject(dc, ui_.font(c.layout().font));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    RECT border = r;
    border.top += tm.tmHeight / 2;
    DrawEdge(dc, &border, EDGE_ETCHED, BF_RECT);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    RECT caption{8, 0, 8 + extent.cx + 4, tm.tmHeight};
    FillRect(dc, &caption, ui_.brush(backOf(&cw)));
    SetBkMode(dc, TRANSPARENT);
    const Color fore = c.foreColor() == kColorDefault ? 0x80000012u : c.foreColor();  // COLOR_BTNTEXT
    SetTextColor(dc, c.enabled() ? Win32Ui::resolve(fore) : GetSysColor(COLOR_GRAYTEXT));
    TextOutW(dc, 10, 0, text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, oldFont);
  } else if (c.layout().border) {
    DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
  }
  paintLines(dc, &cw);
}

void Win32FormPeer::paintPicture(ControlWindow& cw, HDC dc) {
  RECT r;
  GetClientRect(cw.hwnd, &r);
  if (cw.icon) {
    DrawIconEx(dc, 0, 0, cw.icon, r.right, r.bottom, 0, nullptr, DI_NORMAL);
  } else if (cw.bitmap) {
    BITMAP bm{};
    GetObjectW(cw.bitmap, sizeof bm, &bm);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, cw.bitmap);
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, 0, 0, r.right, r.bottom, mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  paintLines(dc, &cw);
}

void Win32FormPeer::drawButton(const DRAWITEMSTRUCT& dis) {
  ControlWindow* cw = byHwnd(dis.hwndItem);
  if (!cw) return;
  Control& c = *cw->control;
  HDC dc = dis.hDC;
  RECT r = dis.rcItem;
  const bool pressed = (dis.itemState & ODS_SELECTED) != 0;
  const bool focused = (dis.itemState & ODS_FOCUS) != 0;
  const bool disabled = (dis.itemState & ODS_DISABLED) != 0;
  const Color back = c.backColor() == kColorDefault ? kColorButtonFace : c.backColor();

  if (c.layout().isDefault || focused) {
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&r, -1, -1);
  }
  FillRect(dc, &r, ui_.brush(back));
  DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  RECT inner = r;
  InflateRect(&inner, -2, -2);
  if (pressed) OffsetRect(&inner, 1, 1);

  if (cw->icon) {
    const int size = GetSystemMetrics(SM_CXICON);
    const int x = inner.left + (inner.right - inner.left - size) / 2;
    const int y = inner.top + (inner.bottom - inner.top - size) / 2;
    DrawIconEx(dc, x, y, cw->icon, size, size, 0, nullptr, DI_NORMAL);
  }
  const std::wstring text = widen(c.text());
  if (!text.empty() && c.kind() == ControlKind::Button) {
    HGDIOBJ oldFont = SelectObject(dc, ui_.font(c.layout().font));
    SetBkMode(dc, TRANSPARENT);
    const Color fore = c.foreColor() == kColorDefault ? 0x80000012u : c.foreColor();  // COLOR_BTNTEXT
    SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : Win32Ui::resolve(fore));
    RECT tr = inner;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, oldFont);
  }
  if (focused && !(dis.itemState & ODS_NOFOCUSRECT)) {
    RECT fr = r;
    InflateRect(&fr, -4, -4);
    DrawFocusRect(dc, &fr);
  }
}

LRESULT Win32FormPeer::controlColor(HWND parent, UINT msg, HDC dc, HWND child) {
  ControlWindow* cw = byHwnd(child);
  // The combo's edit part and list are children of the combo.
  if (!cw) cw = byHwnd(GetParent(child));
  if (!cw) return DefWindowProcW(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child));
  Control& c = *cw->control;
  if (c.foreColor() != kColorDefault) SetTextColor(dc, Win32Ui::resolve(c.foreColor()));
  switch (c.kind()) {
    case ControlKind::TextBox:
    case ControlKind::PasswordBox:
    case ControlKind::MultiLineText:
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
      // Inputs keep the system's window colour unless they have their own.
      if (c.backColor() == kColorDefault) {
        if (c.foreColor() == kColorDefault)
          return DefWindowProcW(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      SetBkColor(dc, Win32Ui::resolve(c.backColor()));
      return reinterpret_cast<LRESULT>(ui_.brush(c.backColor()));
    default: {
      // Labels, check boxes and the corners of buttons: their own colour or
      // that of the window or frame they stand in.
      const Color back = c.backColor() != kColorDefault ? c.backColor() : backOf(cw->frame);
      SetBkColor(dc, Win32Ui::resolve(back));
      return reinterpret_cast<LRESULT>(ui_.brush(back));
    }
  }
}

// ---------------------------------------------------------------- events

void Win32FormPeer::command(int id, int code, HWND child) {
  if (!child) {
    // Enter and Esc in a dialog-style form arrive as IDOK and IDCANCEL.
    // Enter presses the button that has the keyboard focus, as in a dialog,
    // and otherwise the default button.
    if (id == IDOK && code == BN_CLICKED) {
      ControlWindow* focused = byHwnd(GetFocus());
      return press(focused && isButton(focused->control->kind()) ? focused : defaultButton());
    }
    if (id == IDCANCEL && code == BN_CLICKED) return press(cancelButton());
    // Menu commands (code 0) and accelerators (code 1).
    const int position = id - kFirstMenuId;
    if (position >= 0 && position < static_cast<int>(menuItems_.size()))
      menuItems_[static_cast<std::size_t>(position)]->fireClick();
    return;
  }
  ControlWindow* cw = byId(id);
  if (!cw) cw = byHwnd(child);
  if (!cw || applying_) return;
  Control& c = *cw->control;
  switch (c.kind()) {
    case ControlKind::Button:
    case ControlKind::PictureButton:
      if (code == BN_CLICKED) c.fireClick();
      break;
    case ControlKind::CheckBox:
      if (code == BN_CLICKED) c.userSetChecked(SendMessageW(cw->hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED);
      break;
    case ControlKind::Label:
      if (code == STN_CLICKED)
        c.fireClick();
      else if (code == STN_DBLCLK)
        c.fireDblClick();
      break;
    case ControlKind::TextBox:
    case ControlKind::PasswordBox:
    case ControlKind::MultiLineText:
      if (code == EN_CHANGE) c.userSetText(readText(*cw));
      break;
    case ControlKind::ComboBox:
      if (code == CBN_SELCHANGE) {
        const LRESULT pick = SendMessageW(cw->hwnd, CB_GETCURSEL, 0, 0);
        if (pick != CB_ERR) c.userPick(static_cast<int>(pick));
      } else if (code == CBN_EDITCHANGE) {
        c.userSetText(readText(*cw));
      }
      break;
    case ControlKind::ListBox:
      if (code == LBN_SELCHANGE) {
        const LRESULT pick = SendMessageW(cw->hwnd, LB_GETCURSEL, 0, 0);
        if (pick != LB_ERR) c.userPick(static_cast<int>(pick));
      } else if (code == LBN_DBLCLK) {
        c.fireDblClick();
      }
      break;
    default:
      break;
  }
}

bool Win32FormPeer::childMessage(HWND parent, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_COMMAND:
      command(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
      result = 0;
      return true;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      result = controlColor(parent, msg, reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
      return true;
    case WM_DRAWITEM: {
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (dis->CtlType != ODT_BUTTON) return false;
      drawButton(*dis);
      result = TRUE;
      return true;
    }
    case WM_SETCURSOR: {
      // Underlined labels are links: the hand shows over them.
      ControlWindow* cw = byHwnd(reinterpret_cast<HWND>(wp));
      if (cw && cw->control->kind() == ControlKind::Label && cw->control->layout().font.underline &&
          LOWORD(lp) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        result = TRUE;
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

LRESULT Win32FormPeer::formMessage(UINT msg, WPARAM wp, LPARAM lp) {
  HWND hwnd = hwnd_;
  Win32Loop::HandlerScope scope(ui_.loop());
  if (destroyed_) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == ui_.taskbarCreatedMessage() && msg != 0) {
    form_.fireTaskbarCreated();
    return 0;
  }
  LRESULT result = 0;
  if (childMessage(hwnd, msg, wp, lp, result)) return result;
  switch (msg) {
    case WM_CLOSE:
      // The program decides; the window is destroyed only by destroy().
      form_.fireCloseRequest();
      return 0;
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wp), &r, ui_.brush(backOf(nullptr)));
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      paintLines(dc, nullptr);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SIZE:
      fireResizeIfChanged();
      return 0;
    case kPassActivationMessage:
      if (GetForegroundWindow() == hwnd) passActivationOn(reinterpret_cast<HWND>(lp));
      return 0;
    case WM_TIMER:
      if (wp != kGiveBackTimer) return DefWindowProcW(hwnd, msg, wp, lp);
      giveBackForeground();
      return 0;
    case WM_MOUSEACTIVATE:
      if (form_.layout().noActivate) return MA_NOACTIVATE;
      return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE && form_.layout().noActivate && !activating_) {
        PostMessageW(hwnd, kPassActivationMessage, 0, lp);
        return 0;
      }
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) savedFocus_ = focus;
      } else if (!HIWORD(wp)) {
        restoreFocus();
      }
      return 0;
    case WM_SETFOCUS:
      restoreFocus();
      return 0;
    case WM_NEXTDLGCTL: {
      // The dialog manager's request to move the focus (Tab, Shift+Tab):
      // the next or previous control that takes the keyboard, or the one given.
      HWND target = LOWORD(lp) ? reinterpret_cast<HWND>(wp) : GetNextDlgTabItem(hwnd, GetFocus(), wp != 0);
      if (target) {
        SetFocus(target);
        // As in a dialog, an edit the Tab key lands in has its text selected.
        if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(target, EM_SETSEL, 0, -1);
      }
      return 0;
    }
    case DM_GETDEFID: {
      ControlWindow* button = defaultButton();
      if (button && button->hwnd && IsWindowVisible(button->hwnd) && IsWindowEnabled(button->hwnd))
        return MAKELRESULT(button->id, DC_HASDEFID);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

LRESULT Win32FormPeer::containerMessage(ControlWindow& cw, UINT msg, WPARAM wp, LPARAM lp) {
  HWND hwnd = cw.hwnd;
  Win32Loop::HandlerScope scope(ui_.loop());
  if (destroyed_) return DefWindowProcW(hwnd, msg, wp, lp);
  LRESULT result = 0;
  if (childMessage(hwnd, msg, wp, lp, result)) return result;
  switch (msg) {
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wp), &r, ui_.brush(backOf(&cw)));
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (cw.control->kind() == ControlKind::Frame)
        paintFrame(cw, dc);
      else
        paintPicture(cw, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SIZE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_MOUSEMOVE:
      if (cw.control->kind() == ControlKind::Picture) {
        // The tray's callbacks arrive here as mouse moves too: x is the
        // mouse message the tray reports, in pixels.
        const float x = static_cast<float>(GET_X_LPARAM(lp) * ui_.screen().twipsPerPixelX());
        const float y = static_cast<float>(GET_Y_LPARAM(lp) * ui_.screen().twipsPerPixelY());
        cw.control->fireMouseMove(x, y);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (cw.control->kind() == ControlKind::Picture) {
        cw.control->fireClick();
        return 0;
      }
      break;
    case WM_LBUTTONDBLCLK:
      if (cw.control->kind() == ControlKind::Picture) {
        cw.control->fireDblClick();
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace quelby::win32
