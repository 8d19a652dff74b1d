// Painting a form: the background of the form and its frames, the walk over
// the controls its parent draws (lines), and the colours of the system's
// controls. Group boxes, pictures and buttons with a colour of their own
// draw themselves (win32_control_kinds.cpp).
#include "platform/win32/win32_form.h"

#include <algorithm>

#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_text.h"

namespace quelby::win32 {

namespace {

constexpr Color kDefaultFormBack = kColorButtonFace;

}  // namespace

Color Win32FormPeer::backOf(const ControlWindow* container) const {
  for (const ControlWindow* c = container; c; c = c->frame)
    if (c->control->backColor() != kColorDefault) return c->control->backColor();
  const Color formBack = form_.layout().backColor;
  return formBack == kColorDefault ? kDefaultFormBack : formBack;
}

void Win32FormPeer::paintLines(HDC dc, const ControlWindow* frame) {
  for (auto& cw : controls_)
    if (cw->frame == frame) cw->paintOnParent(dc);
}

LRESULT Win32FormPeer::controlColor(HWND parent, UINT msg, HDC dc, HWND child) {
  ControlWindow* cw = byHwnd(child);
  // The combo's edit part and list are children of the combo.
  if (!cw) cw = byHwnd(GetParent(child));
  if (!cw) return DefWindowProcW(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child));
  Control& c = *cw->control;
  if (c.foreColor() != kColorDefault) SetTextColor(dc, Win32Ui::resolve(c.foreColor()));
  if (cw->fieldColors()) {
    // Edit boxes and lists keep the system's window colour unless they have their own.
    if (c.backColor() == kColorDefault) {
      if (c.foreColor() == kColorDefault)
        return DefWindowProcW(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    SetBkColor(dc, Win32Ui::resolve(c.backColor()));
    return reinterpret_cast<LRESULT>(ui_.brush(c.backColor()));
  }
  // Labels, check boxes and the corners of buttons: their own colour or
  // that of the window or frame they stand in.
  const Color back = c.backColor() != kColorDefault ? c.backColor() : backOf(cw->frame);
  SetBkColor(dc, Win32Ui::resolve(back));
  return reinterpret_cast<LRESULT>(ui_.brush(back));
}

}  // namespace quelby::win32
