// The message glue of a form: the two window procedures find their peer
// and hand it every message, which the peer decodes once into calls on the
// Form and its Controls.
#include "platform/win32/win32_form.h"

#include <windowsx.h>

#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_gaps.h"
#include "platform/win32/win32_ids.h"

namespace quelby::win32 {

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

// ---------------------------------------------------------------- events

void Win32FormPeer::command(int id, int code, HWND child) {
  if (!child) {
    // Enter and Esc in a dialog-style form arrive as IDOK and IDCANCEL.
    // Enter presses the button that has the keyboard focus, as in a dialog,
    // and otherwise the default button.
    if (id == IDOK && code == BN_CLICKED) {
      ControlWindow* focused = byHwnd(GetFocus());
      return press(focused && focused->isButton() ? focused : defaultButton());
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
  cw->notified(code);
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
      if (ControlWindow* cw = byHwnd(dis->hwndItem)) cw->draw(*dis);
      result = TRUE;
      return true;
    }
    case WM_SETCURSOR: {
      // Underlined labels are links: the hand shows over them.
      ControlWindow* cw = byHwnd(reinterpret_cast<HWND>(wp));
      if (cw && cw->showsHand() && LOWORD(lp) == HTCLIENT) {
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
      // A restore (from the taskbar, another program or a double-click on
      // the minimized caption) may come after the activation, which found
      // the window minimized: the focus goes back to its control now.
      if (wp != SIZE_MINIMIZED) scheduleFocusCheck();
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
      // The user clicks the window: it is theirs to activate, and the
      // foreground is not given back after a restore any more.
      stopGivingBack();
      return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_ACTIVATE:
      activated(LOWORD(wp) != WA_INACTIVE, HIWORD(wp) != 0, reinterpret_cast<HWND>(lp));
      return 0;
    case WM_SETFOCUS:
      // The system hands the focus to the form when the program hid the
      // focused control; the pending check then picks the field.
      if (!focusCheckPending_) restoreFocus();
      return 0;
    case WM_NEXTDLGCTL: {
      // The dialog manager's request to move the focus (Tab, Shift+Tab):
      // the next or previous control that takes the keyboard, or the one given.
      HWND target = LOWORD(lp) ? reinterpret_cast<HWND>(wp) : GetNextDlgTabItem(hwnd, GetFocus(), wp != 0);
      if (target) focusControl(target);
      return 0;
    }
    case kCheckFocusMessage:
      focusCheckPending_ = false;
      checkFocus();
      return 0;
    case DM_GETDEFID:
      return defaultId();
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

void Win32FormPeer::activated(bool active, bool minimized, HWND other) {
  if (active && form_.layout().noActivate && !activating_) {
    PostMessageW(hwnd_, kPassActivationMessage, 0, reinterpret_cast<LPARAM>(other));
    return;
  }
  if (!active) {
    HWND focus = GetFocus();
    if (focus && IsChild(hwnd_, focus)) savedFocus_ = focus;
    return;
  }
  // The window the user turned away from, as the system names it.
  activatedFrom(other);
  if (!minimized) restoreFocus();
  // Under Wine the foreground and the focus settle a moment after this
  // message (restoreFocus above found the window not yet in front, or the
  // system put the focus on the window itself): look again once they have.
  scheduleFocusCheck();
}

LRESULT Win32FormPeer::defaultId() {
  ControlWindow* button = defaultButton();
  if (button && button->hwnd && IsWindowVisible(button->hwnd) && IsWindowEnabled(button->hwnd))
    return MAKELRESULT(button->id, DC_HASDEFID);
  return 0;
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
      cw.paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SIZE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: {
      const PointerAction action = msg == WM_MOUSEMOVE  ? PointerAction::Move
                                   : msg == WM_LBUTTONUP ? PointerAction::Release
                                                         : PointerAction::DoubleClick;
      const float x = static_cast<float>(GET_X_LPARAM(lp) * ui_.screen().twipsPerPixelX());
      const float y = static_cast<float>(GET_Y_LPARAM(lp) * ui_.screen().twipsPerPixelY());
      if (cw.pointer(action, x, y)) return 0;
      break;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace quelby::win32
