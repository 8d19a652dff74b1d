// A form's peer on Win32 apart from building, painting and the message
// glue: finding its controls, applying the program's changes to them, and
// the window's own operations (show, state, place, focus, pop-up menus).
#include "platform/win32/win32_form.h"

#include <algorithm>
#include <utility>

#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_ids.h"
#include "platform/win32/win32_paint.h"
#include "platform/win32/win32_text.h"

namespace quelby::win32 {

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
    if (cw->isButton() && cw->control->layout().isDefault) return cw.get();
  return nullptr;
}

Win32FormPeer::ControlWindow* Win32FormPeer::cancelButton() {
  for (auto& cw : controls_)
    if (cw->isButton() && cw->control->layout().isCancel) return cw.get();
  return nullptr;
}

void Win32FormPeer::press(ControlWindow* button) {
  // Enter and Esc press a button only when the user could click it.
  if (!button || !button->hwnd || !IsWindowVisible(button->hwnd) || !IsWindowEnabled(button->hwnd)) return;
  button->control->fireClick();
}

// ---------------------------------------------------------------- text

std::string Win32FormPeer::windowText(const ControlWindow& cw) {
  if (!cw.hwnd) return {};
  readingSecret_ = true;
  const int n = GetWindowTextLengthW(cw.hwnd);
  std::wstring text(static_cast<std::size_t>(n > 0 ? n : 0) + 1, L'\0');
  const int got = GetWindowTextW(cw.hwnd, text.data(), n + 1);
  readingSecret_ = false;
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  std::string out = narrow(text);
  if (cw.holdsSecret()) SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
  return out;
}

// ---------------------------------------------------------------- changes from the program

void Win32FormPeer::controlChanged(Control& control, Prop prop) {
  if (destroyed_) return;
  ControlWindow* cw = byControl(control);
  if (!cw) return;
  if (!cw->hwnd) {
    cw->repaintOnParent();
    return;
  }
  applying_ = true;
  switch (prop) {
    case Prop::Text:
      cw->applyText();
      break;
    case Prop::Enabled:
      EnableWindow(cw->hwnd, control.enabled());
      scheduleFocusCheck();
      break;
    case Prop::Visible:
      ShowWindow(cw->hwnd, control.visible() ? SW_SHOWNA : SW_HIDE);
      for (auto& other : controls_) other->visibilityChanged();
      if (cw->holdsControls() && control.visible()) openedFrame_ = cw;
      scheduleFocusCheck();
      break;
    case Prop::BackColor:
      cw->applyBackColor();
      break;
    case Prop::ForeColor:
      InvalidateRect(cw->hwnd, nullptr, TRUE);
      break;
    case Prop::Checked:
      cw->applyChecked();
      break;
    case Prop::Items:
      cw->applyItems();
      break;
    case Prop::ListIndex:
      cw->applyListIndex();
      break;
    case Prop::Tooltip:
      setTooltip(*cw);
      break;
  }
  applying_ = false;
}

// ---------------------------------------------------------------- values the window holds

std::optional<std::string> Win32FormPeer::readText(const Control& control) {
  const ControlWindow* cw = destroyed_ ? nullptr : byControl(control);
  if (!cw || !cw->hwnd) return std::nullopt;
  return windowText(*cw);
}

std::optional<bool> Win32FormPeer::readChecked(const Control& control) {
  const ControlWindow* cw = destroyed_ ? nullptr : byControl(control);
  if (!cw || !cw->hwnd) return std::nullopt;
  return cw->readChecked();
}

std::optional<int> Win32FormPeer::readListIndex(const Control& control) {
  const ControlWindow* cw = destroyed_ ? nullptr : byControl(control);
  if (!cw || !cw->hwnd) return std::nullopt;
  return cw->readListIndex();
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
    createTooltips();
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
      // events of the restore: watch for that for a while.
      giveBackTo_ = before;
      giveBackUntil_ = GetTickCount64() + kGiveBackWatchMs;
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
  if (GetTickCount64() >= giveBackUntil_ || !giveBackTo_ || !IsWindow(giveBackTo_) || (fg != giveBackTo_ && !taken))
    stopGivingBack();
}

void Win32FormPeer::stopGivingBack() {
  KillTimer(hwnd_, kGiveBackTimer);
  giveBackTo_ = nullptr;
}

void Win32FormPeer::paintPicture(Control& control, unsigned format, Handle picture, float widthTwips,
                                 float heightTwips) {
  ControlWindow* cw = byControl(control);
  if (destroyed_ || !cw || !cw->hwnd) return;
  ui_.picturePainter().paintTwips(cw->hwnd, format, picture, widthTwips, heightTwips, ui_.screen().twipsPerPixelX(),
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

Handle Win32FormPeer::handle() const { return destroyed_ ? 0 : toHandle(hwnd_); }

Handle Win32FormPeer::controlHandle(const Control& control) const {
  ControlWindow* cw = byControl(control);
  return destroyed_ || !cw ? 0 : toHandle(cw->hwnd);
}

std::uint32_t Win32FormPeer::iconHandle() const {
  return static_cast<std::uint32_t>(toHandle(bigIcon_ ? bigIcon_.get() : sharedIcon_));
}

void Win32FormPeer::popupMenu(MenuItem& menu) {
  if (destroyed_ || !hwnd_) return;
  HMENU popup = buildMenu(menu);
  const UINT chosen = ui_.menuOwner().track(popup);
  DestroyMenu(popup);
  const int position = static_cast<int>(chosen) - kFirstMenuId;
  if (chosen != 0 && position >= 0 && position < static_cast<int>(menuItems_.size()) && !destroyed_)
    menuItems_[static_cast<std::size_t>(position)]->fireClick();
  ui_.menuOwner().giveActivationBack();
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

void Win32FormPeer::scheduleFocusCheck() {
  if (focusCheckPending_ || destroyed_ || !hwnd_) return;
  focusCheckPending_ = PostMessageW(hwnd_, kCheckFocusMessage, 0, 0) != FALSE;
}

bool Win32FormPeer::takesKeyboard(HWND window) {
  if (!window || !IsChild(hwnd_, window)) return false;
  // A combo's edit part stands for the combo.
  ControlWindow* cw = byHwnd(window);
  if (!cw) cw = byHwnd(GetParent(window));
  return cw && (GetWindowLongW(cw->hwnd, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(cw->hwnd) &&
         IsWindowEnabled(cw->hwnd);
}

HWND Win32FormPeer::firstField(const ControlWindow* frame) const {
  for (const auto& cw : controls_) {
    if (!cw->hwnd || !(GetWindowLongW(cw->hwnd, GWL_STYLE) & WS_TABSTOP)) continue;
    bool inFrame = frame == nullptr;
    for (const ControlWindow* f = cw->frame; f && !inFrame; f = f->frame) inFrame = f == frame;
    if (inFrame && IsWindowVisible(cw->hwnd) && IsWindowEnabled(cw->hwnd)) return cw->hwnd;
  }
  return nullptr;
}

void Win32FormPeer::checkFocus() {
  const ControlWindow* opened = std::exchange(openedFrame_, nullptr);
  if (destroyed_ || !hwnd_ || !IsWindowVisible(hwnd_) || IsIconic(hwnd_)) return;
  // Only the foreground window holds the keyboard; another form keeps the
  // field for the moment the user activates it, and is never activated here.
  const bool foreground = GetForegroundWindow() == hwnd_;
  if (takesKeyboard(foreground ? GetFocus() : savedFocus_)) return;
  // The control that had the focus when the window was left gets it back.
  if (foreground && !opened && takesKeyboard(savedFocus_)) {
    focusControl(savedFocus_);
    return;
  }
  HWND first = opened && IsWindowVisible(opened->hwnd) ? firstField(opened) : nullptr;
  if (!first) first = firstField(nullptr);
  if (!first) return;
  if (foreground)
    focusControl(first);
  else
    savedFocus_ = first;
}

void focusControl(HWND control) {
  SetFocus(control);
  if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
}

}  // namespace quelby::win32
