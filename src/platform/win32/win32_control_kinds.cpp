// The kinds of control on Win32, one small type each: buttons, labels, edit
// boxes, lists, check boxes, frames, pictures and lines.
#include "platform/win32/win32_control_kinds.h"

#include <algorithm>

#include "platform/secure_wipe.h"
#include "platform/win32/win32_form.h"
#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_password_box.h"
#include "platform/win32/win32_text.h"

namespace quelby::win32 {

namespace {

// Extra height of a drop-down combo's window: its list part.
constexpr int kComboListPixels = 160;

// COLOR_BTNTEXT as a system colour.
constexpr Color kButtonText = 0x80000012u;

// Loads an icon resource by name at the size asked for. An empty name or a failed load gives null.
// The icon is not loaded as shared, so whoever receives the handle must destroy it; the callers
// here put it in an OwnedIcon.
HICON loadIcon(HINSTANCE instance, const std::string& name, int width, int height) {
  if (name.empty()) return nullptr;
  return static_cast<HICON>(LoadImageW(instance, widen(name).c_str(), IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
}

// The two zeros keep the bitmap at the size stored in the resource, and painting stretches it
// later. As with loadIcon, the result may be null and belongs to the caller.
HBITMAP loadBitmap(HINSTANCE instance, const std::string& name) {
  if (name.empty()) return nullptr;
  return static_cast<HBITMAP>(LoadImageW(instance, widen(name).c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// ---------------------------------------------------------------- buttons

// A push button. From its first back colour on it draws itself: a themed
// button cannot show a colour of its own.
class ButtonWindow : public ControlWindow {
 public:
  using ControlWindow::ControlWindow;
  bool isButton() const override { return true; }
  bool takesInput() const override { return true; }

  ChildStyles prepare(int, int) override {
    // Decided afresh each time a window is made, from the colour the control has by then; a colour
    // set later goes through applyBackColor. systemStyle() is virtual, so a derived button gets
    // its own style from this same line.
    ownerDraw_ = control->backColor() != kColorDefault;
    return {L"BUTTON", WS_TABSTOP | (ownerDraw_ ? BS_OWNERDRAW : systemStyle())};
  }
  void notified(int code) override {
    // An owner-drawn button sends BN_CLICKED just as a system-drawn one does, so changing the
    // style leaves clicks as they are.
    if (code == BN_CLICKED) control->fireClick();
  }
  // Switches a living button to owner drawing at its first own colour. There is no way back while
  // the window lives: if the colour returns to the default, the button goes on drawing itself and
  // draw() falls back to the button face colour.
  void applyBackColor() override {
    if (!ownerDraw_ && control->backColor() != kColorDefault) {
      ownerDraw_ = true;
      LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
      // The button type is a number in the low bits, not a set of flags, so the old type is
      // cleared before BS_OWNERDRAW goes in. BS_ICON goes too, since drawFace now paints the icon.
      style = (style & ~static_cast<LONG_PTR>(BS_TYPEMASK | BS_ICON)) | BS_OWNERDRAW;
      SetWindowLongPtrW(hwnd, GWL_STYLE, style);
    }
    ControlWindow::applyBackColor();
  }
  void draw(const DRAWITEMSTRUCT& item) override;

 protected:
  // The style of the button while the system draws it.
  virtual DWORD systemStyle() const { return control->layout().isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON; }
  // What the button shows inside its edge, when it draws itself.
  virtual void drawFace(HDC dc, const RECT& inner, bool disabled);

 private:
  bool ownerDraw_ = false;
};

// Paints from the outside in: black frame, fill, edge, face, focus rectangle. For a focused button
// of 100 by 30 pixels, r shrinks to (1,1)-(99,29) after the frame, the face gets (3,3)-(97,27), or
// (4,4)-(98,28) while pressed, and the focus rectangle is (5,5)-(95,25).
void ButtonWindow::draw(const DRAWITEMSTRUCT& item) {
  Win32Ui& ui = peer->ui();
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const bool focused = (item.itemState & ODS_FOCUS) != 0;
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  const Color back = control->backColor() == kColorDefault ? kColorButtonFace : control->backColor();

  if (control->layout().isDefault || focused) {
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&r, -1, -1);
  }
  FillRect(dc, &r, ui.brush(back));
  DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  RECT inner = r;
  InflateRect(&inner, -2, -2);
  if (pressed) OffsetRect(&inner, 1, 1);
  drawFace(dc, inner, disabled);
  // ODS_NOFOCUSRECT means that the system is hiding focus cues at the moment. DrawFocusRect
  // inverts pixels, so it is called once, after the fill and the face are down.
  if (focused && !(item.itemState & ODS_NOFOCUSRECT)) {
    RECT fr = r;
    InflateRect(&fr, -4, -4);
    DrawFocusRect(dc, &fr);
  }
}

// DT_VCENTER works only together with DT_SINGLELINE, so the caption stays on one line. Without
// DT_NOPREFIX an "&" underlines the next letter, as on a system button. The old font goes back
// because the device context belongs to the sender of the draw request.
void ButtonWindow::drawFace(HDC dc, const RECT& inner, bool disabled) {
  const std::wstring text = widen(control->text());
  if (text.empty()) return;
  HGDIOBJ oldFont = SelectObject(dc, peer->ui().font(control->layout().font));
  SetBkMode(dc, TRANSPARENT);
  const Color fore = control->foreColor() == kColorDefault ? kButtonText : control->foreColor();
  // A disabled button ignores its own fore colour and uses the system's grey. Otherwise resolve()
  // is needed because the colour may be a system colour such as kButtonText, which SetTextColor
  // does not understand.
  SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : Win32Ui::resolve(fore));
  RECT tr = inner;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, oldFont);
}

// A push button that shows an icon and no caption. A button that cannot be
// seen (it or its frame is hidden) loads its icon once it shows: loading and
// handing over an icon costs about 2 ms under Wine.
class PictureButtonWindow : public ButtonWindow {
 public:
  using ButtonWindow::ButtonWindow;

  ChildStyles prepare(int width, int height) override {
    ChildStyles styles = ButtonWindow::prepare(width, height);
    styles.captioned = false;
    // If the button or a frame around it is hidden, icon_ stays empty here, created() then hands
    // over nothing, and visibilityChanged() does both steps later.
    if (showsWithForm()) loadImage();
    return styles;
  }
  void created() override { setImage(); }
  void visibilityChanged() override {
    // Nothing to do when the icon is already loaded, no window exists yet or the button is still
    // hidden. A load that failed leaves icon_ empty, so the next change of visibility tries again.
    if (icon_ || !hwnd || !showsWithForm()) return;
    loadImage();
    setImage();
  }
  void released() override {
    // The window is gone by now, so nothing shows the icon any more and it can be freed. A window
    // made later loads it again.
    icon_.reset();
    ButtonWindow::released();
  }
  void applyText() override {}

 protected:
  // Called from ButtonWindow::prepare. The layout's isDefault plays no part here, so a picture
  // button never gets the default button's look from the system.
  DWORD systemStyle() const override { return BS_PUSHBUTTON | BS_ICON; }
  void loadImage() {
    const int size = GetSystemMetrics(SM_CXICON);
    icon_.reset(loadIcon(peer->ui().instance(), control->layout().image, size, size));
  }
  void setImage() {
    // BM_SETIMAGE does not hand over ownership: the button shows the very handle that icon_ holds,
    // so icon_ must outlive the window.
    if (icon_) SendMessageW(hwnd, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon_.get()));
  }
  // Used once the button draws itself. The icon is centred: in a face 94 pixels wide starting at
  // 3, a 32 pixel icon begins at 3 + (94 - 32) / 2 = 34. The disabled state is not shown in the
  // icon.
  void drawFace(HDC dc, const RECT& inner, bool) override {
    if (!icon_) return;
    const int size = GetSystemMetrics(SM_CXICON);
    const int x = inner.left + (inner.right - inner.left - size) / 2;
    const int y = inner.top + (inner.bottom - inner.top - size) / 2;
    DrawIconEx(dc, x, y, icon_.get(), size, size, 0, nullptr, DI_NORMAL);
  }

 private:
  OwnedIcon icon_;
};

// ---------------------------------------------------------------- labels and check boxes

// Static text; an underlined label is a link.
class LabelWindow : public ControlWindow {
 public:
  using ControlWindow::ControlWindow;
  bool liesBeneath() const override { return true; }
  bool showsHand() const override { return control->layout().font.underline; }

  ChildStyles prepare(int, int) override {
    const ControlLayout& s = control->layout();
    // Without SS_NOTIFY a static control sends no click notifications and notified() would never
    // see one.
    DWORD style = SS_NOTIFY;
    // wordWrap matters for left-aligned text alone, because SS_CENTER and SS_RIGHT wrap by
    // themselves.
    if (s.align == Align::Center)
      style |= SS_CENTER;
    else if (s.align == Align::Right)
      style |= SS_RIGHT;
    else
      style |= s.wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
    return {L"STATIC", style};
  }
  void notified(int code) override {
    // A double click arrives as STN_CLICKED for its first press and then STN_DBLCLK, so the
    // control gets fireClick before fireDblClick.
    if (code == STN_CLICKED)
      control->fireClick();
    else if (code == STN_DBLCLK)
      control->fireDblClick();
  }
};

// The window keeps the tick itself. BS_AUTOCHECKBOX flips it before BN_CLICKED is sent, so
// notified() reads the new state back and does not toggle anything. BM_SETCHECK sends no
// BN_CLICKED, so applyChecked() does not come back as a user's click.
class CheckBoxWindow : public ControlWindow {
 public:
  using ControlWindow::ControlWindow;
  bool takesInput() const override { return true; }

  ChildStyles prepare(int, int) override { return {L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX}; }
  void created() override { applyChecked(); }
  void notified(int code) override {
    if (code == BN_CLICKED) control->userSetChecked(readChecked());
  }
  void applyChecked() override {
    SendMessageW(hwnd, BM_SETCHECK, control->recordedChecked() ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  bool readChecked() const override { return SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED; }
};

// ---------------------------------------------------------------- edit boxes

// A single-line or multi-line edit box.
class EditWindow : public ControlWindow {
 public:
  // `style` holds what sets one edit box apart from another, such as scrolling or several lines;
  // prepare() adds what they share.
  EditWindow(Win32FormPeer& peer, Control& control, int id, DWORD style)
      : ControlWindow(peer, control, id), style_(style) {}
  bool takesInput() const override { return true; }
  bool fieldColors() const override { return true; }

  ChildStyles prepare(int, int) override { return {L"EDIT", WS_TABSTOP | style_, WS_EX_CLIENTEDGE}; }
  void notified(int code) override {
    // A single-line box sends EN_CHANGE for text set with SetWindowTextW as well as for typing; a
    // multi-line box does not send it for text set that way.
    if (code == EN_CHANGE) control->userSetText(peer->windowText(*this));
  }

 private:
  DWORD style_;
};

// A single-line edit box that masks its text and guards it
// (win32_password_box.h). The text goes in only once the guard is in place.
class PasswordBoxWindow : public EditWindow {
 public:
  PasswordBoxWindow(Win32FormPeer& peer, Control& control, int id)
      : EditWindow(peer, control, id, ES_AUTOHSCROLL | ES_PASSWORD) {}
  bool holdsSecret() const override { return true; }

  ChildStyles prepare(int width, int height) override {
    ChildStyles styles = EditWindow::prepare(width, height);
    // With captioned left on, the window would be made with the secret as its text, before
    // created() could set the guard.
    styles.captioned = false;
    return styles;
  }
  void created() override {
    // This order must stay: guard first, text second.
    guardPasswordBox(hwnd, peer->readingSecretFlag());
    applyText();
  }
  // The UTF-16 copy the window takes is wiped once it has.
  void applyText() override {
    // The edit box copies the text during SetWindowTextW, so this buffer can be wiped as soon as
    // the call returns.
    std::wstring text = widen(control->recordedText());
    SetWindowTextW(hwnd, text.c_str());
    secureWipe(text);
  }
};

// ---------------------------------------------------------------- lists

// A drop-down combo with an editable text part.
class ComboBoxWindow : public ControlWindow {
 public:
  using ControlWindow::ControlWindow;
  bool takesInput() const override { return true; }
  bool fieldColors() const override { return true; }

  ChildStyles prepare(int, int) override {
    ChildStyles styles{L"COMBOBOX", WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL};
    // A combo's window height includes its dropped list, so with the layout's height alone the
    // list would have no room to open.
    styles.extraHeight = kComboListPixels;
    return styles;
  }
  void created() override { applyItems(); }
  void notified(int code) override {
    if (code == CBN_SELCHANGE) {
      // At CBN_SELCHANGE the edit part may still show the old text, so the pick is read as an
      // index and not as text.
      const LRESULT pick = SendMessageW(hwnd, CB_GETCURSEL, 0, 0);
      if (pick != CB_ERR) control->userPick(static_cast<int>(pick));
    } else if (code == CBN_EDITCHANGE) {
      control->userSetText(peer->windowText(*this));
    }
  }
  // Rebuilds the list in the order of items(); CBS_SORT is not set, so an index means the same
  // entry in the control and in the window. With a recorded index of 1, the edit part then shows
  // the second item; with -1 and "abc" typed, "abc" is put back.
  void applyItems() override {
    // The edit part keeps the text it shows while the list is rebuilt.
    const std::wstring text = widen(peer->windowText(*this));
    // This empties the edit part along with the list, so the text must be read before it.
    SendMessageW(hwnd, CB_RESETCONTENT, 0, 0);
    for (const auto& item : control->items())
      SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(item).c_str()));
    if (control->recordedListIndex() >= 0)
      SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(control->recordedListIndex()), 0);
    else
      SetWindowTextW(hwnd, text.c_str());
  }
  void applyListIndex() override {
    // An index of -1 clears both the selection and the edit part, which is why the recorded text
    // is written after it.
    SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(control->recordedListIndex()), 0);
    if (control->recordedListIndex() < 0) SetWindowTextW(hwnd, widen(control->recordedText()).c_str());
  }
  int readListIndex() const override {
    const LRESULT selected = SendMessageW(hwnd, CB_GETCURSEL, 0, 0);
    // CB_ERR is negative; it is returned when nothing is selected, for instance when the text was
    // typed and not picked.
    return selected < 0 ? -1 : static_cast<int>(selected);
  }
};

class ListBoxWindow : public ControlWindow {
 public:
  using ControlWindow::ControlWindow;
  bool takesInput() const override { return true; }
  bool fieldColors() const override { return true; }

  ChildStyles prepare(int, int) override {
    // LBS_NOTIFY is what makes the list report selections and double clicks. LBS_NOINTEGRALHEIGHT
    // keeps the height of the layout, where the list would otherwise shrink to whole rows.
    ChildStyles styles{L"LISTBOX", WS_TABSTOP | LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE};
    styles.captioned = false;
    return styles;
  }
  void created() override { applyItems(); }
  void notified(int code) override {
    if (code == LBN_SELCHANGE) {
      const LRESULT pick = SendMessageW(hwnd, LB_GETCURSEL, 0, 0);
      if (pick != LB_ERR) control->userPick(static_cast<int>(pick));
    } else if (code == LBN_DBLCLK) {
      control->fireDblClick();
    }
  }
  void applyText() override {}
  void applyItems() override {
    // Redrawing is off while the list is refilled, so a long list does not flicker row by row. It
    // must be turned on again at the end, and the invalidation then paints the result once.
    SendMessageW(hwnd, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hwnd, LB_RESETCONTENT, 0, 0);
    for (const auto& item : control->items())
      SendMessageW(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(item).c_str()));
    // The reset dropped the selection, and an index can be set only once its item is in the list,
    // so this follows the loop.
    applyListIndex();
    SendMessageW(hwnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  void applyListIndex() override {
    // An index of -1 removes the selection.
    SendMessageW(hwnd, LB_SETCURSEL, static_cast<WPARAM>(control->recordedListIndex()), 0);
  }
  int readListIndex() const override {
    const LRESULT selected = SendMessageW(hwnd, LB_GETCURSEL, 0, 0);
    return selected < 0 ? -1 : static_cast<int>(selected);
  }
};

// ---------------------------------------------------------------- frames, pictures and lines

// A group of controls, in a window of the container class; with a caption
// it draws itself as a group box.
class FrameWindow : public ControlWindow {
 public:
  using ControlWindow::ControlWindow;
  bool holdsControls() const override { return true; }

  ChildStyles prepare(int, int) override {
    // WS_EX_CONTROLPARENT lets the Tab key reach the controls inside the frame. WS_CLIPCHILDREN
    // keeps the frame's own painting off them.
    ChildStyles styles{kContainerClassName, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    styles.container = true;
    return styles;
  }
  void applyText() override {
    ControlWindow::applyText();
    // The caption is drawn by paint(), so setting the window's text alone would leave the old
    // caption on screen.
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  void applyBackColor() override {
    ControlWindow::applyBackColor();
    // Children that take the frame's colour repaint with it.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
  void paint(HDC dc) override;
};

// A caption brings a border with it; without one, the layout decides. With a font 16 pixels high
// and a caption 50 wide, the border starts at y = 8, the strip from x = 8 to 62 is cleared and the
// text runs from 10 to 60, leaving two pixels free on each side.
void FrameWindow::paint(HDC dc) {
  Win32Ui& ui = peer->ui();
  RECT r;
  GetClientRect(hwnd, &r);
  const std::wstring text = widen(control->text());
  if (!text.empty()) {
    // A group box: an etched border whose top runs through the caption.
    HGDIOBJ oldFont = SelectObject(dc, ui.font(control->layout().font));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    RECT border = r;
    border.top += tm.tmHeight / 2;
    DrawEdge(dc, &border, EDGE_ETCHED, BF_RECT);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    RECT caption{8, 0, 8 + extent.cx + 4, tm.tmHeight};
    // Covers the part of the border behind the caption with the background colour; the text is
    // transparent and would be crossed by the line.
    FillRect(dc, &caption, ui.brush(peer->backOf(this)));
    SetBkMode(dc, TRANSPARENT);
    const Color fore = control->foreColor() == kColorDefault ? kButtonText : control->foreColor();
    SetTextColor(dc, control->enabled() ? Win32Ui::resolve(fore) : GetSysColor(COLOR_GRAYTEXT));
    TextOutW(dc, 10, 0, text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, oldFont);
  } else if (control->layout().border) {
    DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
  }
  // Lines have no window of their own, so the frame draws those that stand in it, after its
  // border.
  peer->paintLines(dc, this);
}

// A picture area in a window of the container class: an icon or a bitmap
// stretched over it, and the pointer's events. The tray's callbacks arrive
// here as mouse moves too: x is the mouse message the tray reports.
class PictureWindow : public ControlWindow {
 public:
  using ControlWindow::ControlWindow;

  ChildStyles prepare(int width, int height) override {
    const ControlLayout& s = control->layout();
    // A picture without an image of its own shows what the program paints into it.
    ChildStyles styles{s.image.empty() ? kCanvasClassName : kPictureClassName, 0,
                    s.border ? static_cast<DWORD>(WS_EX_CLIENTEDGE) : 0u};
    styles.captioned = false;
    styles.container = true;
    if (!s.image.empty()) {
      // The name is tried as an icon first and as a bitmap only if that fails, so one of the two
      // is held at most. If neither loads, paint() draws just the lines.
      icon_.reset(loadIcon(peer->ui().instance(), s.image, width, height));
      if (!icon_) bitmap_.reset(loadBitmap(peer->ui().instance(), s.image));
    }
    return styles;
  }
  void released() override {
    icon_.reset();
    bitmap_.reset();
    ControlWindow::released();
  }
  // A click is fired on release, not on press. The position is passed on for moves alone.
  bool pointer(PointerAction action, float x, float y) override {
    switch (action) {
      case PointerAction::Move:
        control->fireMouseMove(x, y);
        break;
      case PointerAction::Release:
        control->fireClick();
        break;
      case PointerAction::DoubleClick:
        control->fireDblClick();
        break;
    }
    return true;
  }
  void paint(HDC dc) override;

 private:
  OwnedIcon icon_;
  OwnedBitmap bitmap_;
};

void PictureWindow::paint(HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  if (icon_) {
    DrawIconEx(dc, 0, 0, icon_.get(), r.right, r.bottom, 0, nullptr, DI_NORMAL);
  } else if (bitmap_) {
    BITMAP bm{};
    GetObjectW(bitmap_.get(), sizeof bm, &bm);
    const OwnedDc mem(CreateCompatibleDC(dc));
    // Declared after `mem` and so destroyed before it: the bitmap is deselected while the device
    // context still exists.
    const SelectedObject selected(mem.get(), bitmap_.get());
    if (selected.ok()) {
      SetStretchBltMode(dc, HALFTONE);
      // Setting HALFTONE can leave the brush origin misaligned, so it is set again right after the
      // mode and before the stretch.
      SetBrushOrgEx(dc, 0, 0, nullptr);
      // Fills the whole client area without keeping proportions: a 32 by 32 bitmap in an area of
      // 64 by 48 is drawn twice as wide and one and a half times as high.
      StretchBlt(dc, 0, 0, r.right, r.bottom, mem.get(), 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    }
  }
  peer->paintLines(dc, this);
}

// A straight line, drawn by the form or frame it stands in.
class LineWindow : public ControlWindow {
 public:
  using ControlWindow::ControlWindow;

  // Marks the area around the line for repainting in the window that draws it. Width and height
  // may be negative: left 300 with width -200 spans 100 to 300, hence the min and max. The margin
  // makes room for the pen's thickness and keeps the rectangle of a level or upright line from
  // being empty.
  void repaintOnParent() override {
    const ControlLayout& s = control->layout();
    const Win32Ui& ui = peer->ui();
    HWND parent = frame && frame->hwnd ? frame->hwnd : peer->hwnd();
    RECT r{ui.toPixelsX(std::min(s.left, s.left + s.width)) - s.lineWidth - 1,
           ui.toPixelsY(std::min(s.top, s.top + s.height)) - s.lineWidth - 1,
           ui.toPixelsX(std::max(s.left, s.left + s.width)) + s.lineWidth + 1,
           ui.toPixelsY(std::max(s.top, s.top + s.height)) + s.lineWidth + 1};
    // TRUE erases the background first, so a line that was hidden or recoloured leaves no trace.
    InvalidateRect(parent, &r, TRUE);
  }
  void paintOnParent(HDC dc) override {
    if (!control->visible()) return;
    const ControlLayout& s = control->layout();
    const Win32Ui& ui = peer->ui();
    const Color color = control->foreColor() == kColorDefault ? 0x00000000 : control->foreColor();
    const OwnedPen pen(CreatePen(PS_SOLID, std::max(1, s.lineWidth), Win32Ui::resolve(color)));
    // The pen is declared first, so it is deselected before it is deleted; GDI does not delete a
    // pen that is still selected.
    const SelectedObject selected(dc, pen.get());
    if (!selected.ok()) return;
    MoveToEx(dc, ui.toPixelsX(s.left), ui.toPixelsY(s.top), nullptr);
    LineTo(dc, ui.toPixelsX(s.left + s.width), ui.toPixelsY(s.top + s.height));
  }
};

}  // namespace

// No class name means no window is made. Lines and timers rely on this default.
ControlWindow::ChildStyles ControlWindow::prepare(int, int) { return {}; }

// Walks outwards from the control through its frames, so a visible button in a hidden frame gives
// false. The form's own visibility is not looked at.
bool ControlWindow::showsWithForm() const {
  for (const ControlWindow* c = this; c; c = c->frame)
    if (!c->control->visible()) return false;
  return true;
}

void ControlWindow::applyText() { SetWindowTextW(hwnd, widen(control->recordedText()).c_str()); }

// Nothing is stored here: the colour lives in the control and is taken up when the window
// repaints.
void ControlWindow::applyBackColor() { InvalidateRect(hwnd, nullptr, TRUE); }

// The one place where a kind is turned into a type. There is no default label, so a kind without a
// case leaves the switch and gets the plain base type, which makes no window.
std::unique_ptr<ControlWindow> makeControlWindow(Win32FormPeer& peer, Control& control, int id) {
  switch (control.kind()) {
    case ControlKind::Button:
      return std::make_unique<ButtonWindow>(peer, control, id);
    case ControlKind::PictureButton:
      return std::make_unique<PictureButtonWindow>(peer, control, id);
    case ControlKind::Label:
      return std::make_unique<LabelWindow>(peer, control, id);
    case ControlKind::TextBox:
      // ES_AUTOHSCROLL lets the text run past the width of the box; without it typing would stop
      // at the edge.
      return std::make_unique<EditWindow>(peer, control, id, ES_AUTOHSCROLL);
    case ControlKind::PasswordBox:
      return std::make_unique<PasswordBoxWindow>(peer, control, id);
    case ControlKind::MultiLineText:
      // ES_WANTRETURN makes Enter start a new line instead of pressing the form's default button.
      // ES_AUTOHSCROLL is left out, so long lines wrap.
      return std::make_unique<EditWindow>(peer, control, id,
                                          ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | ES_AUTOVSCROLL);
    case ControlKind::ComboBox:
      return std::make_unique<ComboBoxWindow>(peer, control, id);
    case ControlKind::ListBox:
      return std::make_unique<ListBoxWindow>(peer, control, id);
    case ControlKind::CheckBox:
      return std::make_unique<CheckBoxWindow>(peer, control, id);
    case ControlKind::Frame:
      return std::make_unique<FrameWindow>(peer, control, id);
    case ControlKind::Picture:
      return std::make_unique<PictureWindow>(peer, control, id);
    case ControlKind::Line:
      return std::make_unique<LineWindow>(peer, control, id);
    case ControlKind::Timer:
      break;
  }
  // Timers have no window.
  return std::make_unique<ControlWindow>(peer, control, id);
}

}  // namespace quelby::win32
