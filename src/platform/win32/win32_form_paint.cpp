// Painting a form: the background of the form and its frames, the lines,
// group boxes and pictures drawn by their parent, buttons with a colour of
// their own, and the colours of the system's controls.
#include "platform/win32/win32_form.h"

#include <algorithm>

#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_text.h"

namespace quelby::win32 {

namespace {

constexpr Color kDefaultFormBack = kColorButtonFace;

}  // namespace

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
    const OwnedPen pen(CreatePen(PS_SOLID, std::max(1, s.lineWidth), Win32Ui::resolve(color)));
    const SelectedObject selected(dc, pen.get());
    if (!selected.ok()) continue;
    MoveToEx(dc, ui_.toPixelsX(s.left), ui_.toPixelsY(s.top), nullptr);
    LineTo(dc, ui_.toPixelsX(s.left + s.width), ui_.toPixelsY(s.top + s.height));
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
    DrawIconEx(dc, 0, 0, cw.icon.get(), r.right, r.bottom, 0, nullptr, DI_NORMAL);
  } else if (cw.bitmap) {
    BITMAP bm{};
    GetObjectW(cw.bitmap.get(), sizeof bm, &bm);
    const OwnedDc mem(CreateCompatibleDC(dc));
    const SelectedObject selected(mem.get(), cw.bitmap.get());
    if (selected.ok()) {
      SetStretchBltMode(dc, HALFTONE);
      SetBrushOrgEx(dc, 0, 0, nullptr);
      StretchBlt(dc, 0, 0, r.right, r.bottom, mem.get(), 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    }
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
    DrawIconEx(dc, x, y, cw->icon.get(), size, size, 0, nullptr, DI_NORMAL);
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

}  // namespace quelby::win32
