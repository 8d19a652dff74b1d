// One control of a form on Win32, and what its kind does with its window.
//
// Each kind of control is one small type (win32_control_kinds.cpp): the
// window class and styles it is made with, the steps after it is made, the
// notifications it sends, the program's changes it applies, what it reads
// back and how it paints. The form's peer picks the type once, when it lists
// the controls (makeControlWindow); from then on it asks the object and never
// looks at the kind again. The message glue and everything shared by all
// kinds (showing, enabling, focus, tooltips) stay with the peer.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/form.h"

namespace quelby::win32 {

class Win32FormPeer;

// How a pointer event on a picture's window reaches its control.
enum class PointerAction { Move, Release, DoubleClick };

class ControlWindow {
 public:
  ControlWindow(Win32FormPeer& peer, Control& control, int id) : peer(&peer), control(&control), id(id) {}
  virtual ~ControlWindow() = default;
  ControlWindow(const ControlWindow&) = delete;
  ControlWindow& operator=(const ControlWindow&) = delete;

  Win32FormPeer* const peer;
  Control* const control;
  const int id;                    // 1000 + position in FormLayout::controls
  HWND hwnd = nullptr;             // none for lines and timers
  ControlWindow* frame = nullptr;  // the containing frame, or none: the client area

  // ---- what the kind is; the defaults are those of a plain label-like window
  // Enter and Esc press it when it is the default or cancel button.
  virtual bool isButton() const { return false; }
  // The user presses, types into or picks from it (isInputKind).
  virtual bool takesInput() const { return false; }
  // Other controls name it as their parent.
  virtual bool holdsControls() const { return false; }
  // It is stacked beneath its siblings, as drawn text is.
  virtual bool liesBeneath() const { return false; }
  // The pointer shows a hand over it: a link.
  virtual bool showsHand() const { return false; }
  // It keeps the system's window colour unless it has a back colour of its own.
  virtual bool fieldColors() const { return false; }
  // Its text is a secret: copies of it are wiped after reading.
  virtual bool holdsSecret() const { return false; }

  // ---- making the window
  // What the control's child window is made of: its window class and styles.
  struct ChildStyles {
    const wchar_t* className = nullptr;  // none: no window (its parent draws it, or nothing shows)
    DWORD style = 0;                     // beyond WS_CHILD, WS_CLIPSIBLINGS, visible and disabled
    DWORD exStyle = 0;
    int extraHeight = 0;                 // pixels beyond the layout's height
    bool captioned = true;               // made with the control's text
    bool container = false;              // a window of the peer's container class: it gets this object
  };
  // The window to make, `width` by `height` pixels; loads what it shows.
  virtual ChildStyles prepare(int width, int height);
  // After the window is made and has its font, while the peer applies changes.
  virtual void created() {}
  // The window is destroyed: what it showed is freed.
  virtual void released() { hwnd = nullptr; }
  // The control or a frame of the form was shown or hidden; a kind that
  // loads what it shows only once it can be seen loads it now.
  virtual void visibilityChanged() {}
  // The control and every frame around it are visible: it shows with the form.
  bool showsWithForm() const;

  // ---- the user's input: a WM_COMMAND notification code from the window
  virtual void notified(int code) { (void)code; }
  // A pointer event on the window, at x, y in twips; true when handled.
  virtual bool pointer(PointerAction action, float x, float y) {
    (void)action, (void)x, (void)y;
    return false;
  }

  // ---- the program's changes, applied to a window that exists
  virtual void applyText();
  virtual void applyBackColor();
  virtual void applyChecked() {}
  virtual void applyItems() {}
  virtual void applyListIndex() {}
  // A change to a control without a window of its own: its parent redraws it.
  virtual void repaintOnParent() {}

  // ---- values read from the window
  virtual bool readChecked() const { return false; }
  virtual int readListIndex() const { return -1; }

  // ---- painting
  // Draws the control into its parent's paint (lines).
  virtual void paintOnParent(HDC dc) { (void)dc; }
  // Paints the control's own window of the container class (frames, pictures).
  virtual void paint(HDC dc) { (void)dc; }
  // Draws an owner-drawn button.
  virtual void draw(const DRAWITEMSTRUCT& item) { (void)item; }
};

// The window of `control`, of the type of its kind.
std::unique_ptr<ControlWindow> makeControlWindow(Win32FormPeer& peer, Control& control, int id);

}  // namespace quelby::win32
