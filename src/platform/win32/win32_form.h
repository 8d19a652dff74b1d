// One form on Win32: its top-level window, its controls' child windows and
// its menus.
//
// All windows of a form go through two window procedures: formWindowProc for
// the form's own window and containerWindowProc for the frame and picture
// windows. Each finds its object through lpCreateParams on WM_NCCREATE
// (stored in GWLP_USERDATA) and hands every message to it; the peer decodes
// each message once and turns it into calls on the Form and its Controls,
// through the type of each control's kind (win32_control_kinds.h) where the
// kinds differ.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/win32/win32_control_kinds.h"
#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_ui.h"

namespace quelby::win32 {

// Posted to a form that never takes the activation on its own when the
// system activated it anyway; lParam: the window that lost the activation.
inline constexpr UINT kPassActivationMessage = WM_APP + 2;

// Posted to a form after the program showed, hid, enabled or disabled one of
// its controls: the keyboard focus is checked once the handler is done.
inline constexpr UINT kCheckFocusMessage = WM_APP + 3;

// The timer that watches the foreground for a while after a restore without
// activation (a check every 10 ms), and for how long: Wine moves the
// foreground once it handles the restore's X events, which on a busy
// machine comes several hundred milliseconds later.
inline constexpr UINT_PTR kGiveBackTimer = 0x5147;
inline constexpr ULONGLONG kGiveBackWatchMs = 1500;

LRESULT CALLBACK formWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK containerWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

class Win32FormPeer : public FormPeer {
 public:
  Win32FormPeer(Win32Ui& ui, Form& form);
  ~Win32FormPeer() override;
  Win32FormPeer(const Win32FormPeer&) = delete;
  Win32FormPeer& operator=(const Win32FormPeer&) = delete;

  // FormPeer
  void createControls() override;
  void controlChanged(Control& control, Prop prop) override;
  std::optional<std::string> readText(const Control& control) override;
  std::optional<bool> readChecked(const Control& control) override;
  std::optional<int> readListIndex(const Control& control) override;
  void captionChanged() override;
  void show() override;
  void hide() override;
  bool visible() const override;
  WindowState state() const override;
  void setState(WindowState state, bool activate) override;
  TwipRect outerRect() const override;
  void moveTo(int left, int top) override;
  void resizeTo(int width, int height) override;
  void activate() override;
  Handle handle() const override;
  Handle controlHandle(const Control& control) const override;
  std::uint32_t iconHandle() const override;
  void popupMenu(MenuItem& menu) override;
  void paintPicture(Control& control, unsigned format, Handle picture, float widthTwips,
                    float heightTwips) override;
  void destroy() override;

  HWND hwnd() const { return hwnd_; }

  // One control's window, of the type of its kind (win32_control_kinds.h).
  using ControlWindow = win32::ControlWindow;

  // Called by the glue.
  LRESULT formMessage(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT containerMessage(ControlWindow& container, UINT msg, WPARAM wp, LPARAM lp);
  void attach(HWND hwnd) { hwnd_ = hwnd; }
  void detached() { hwnd_ = nullptr; }

  // Called by the control kinds.
  Win32Ui& ui() const { return ui_; }
  // The window's text; a secret's copies are wiped.
  std::string windowText(const ControlWindow& cw);
  // True while the peer reads a password box's text itself.
  const bool& readingSecretFlag() const { return readingSecret_; }
  // The back colour inside `container` (a frame or picture, or none: the form).
  Color backOf(const ControlWindow* container) const;
  // Draws the lines that stand in `frame` (or none: the form's client area).
  void paintLines(HDC dc, const ControlWindow* frame);

 private:
  void createWindow();
  // A new window the system put at 0,0 moves to the next place of the cascade.
  void cascade(int width, int height);
  void setIcons();
  // The controls' entries, in the layout's order, before any is made.
  void listControls();
  void createControl(std::size_t position);
  void createTooltips();
  void setTooltip(ControlWindow& cw);
  HMENU buildMenu(MenuItem& menu);
  HMENU buildMenuBar();
  void collectMenuIds(std::vector<std::unique_ptr<MenuItem>>& items);

  // Messages shared by the form and its frames.
  bool childMessage(HWND parent, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  void command(int id, int code, HWND child);
  // WM_ACTIVATE: the form became active (or not), `other` the window on the other side.
  void activated(bool active, bool minimized, HWND other);
  // DM_GETDEFID: the default button's ID while the user can press it.
  LRESULT defaultId();
  LRESULT controlColor(HWND parent, UINT msg, HDC dc, HWND child);

  ControlWindow* byId(int id);
  ControlWindow* byHwnd(HWND hwnd);
  ControlWindow* byControl(const Control& control) const;
  ControlWindow* defaultButton();
  ControlWindow* cancelButton();
  void press(ControlWindow* button);

  void noteSize();
  void fireResizeIfChanged();
  void restoreFocus();
  // Keyboard focus after a view change: a focus that the change hid or
  // disabled moves to the first field of the frame that opened, or of the form.
  void scheduleFocusCheck();
  void checkFocus();
  bool takesKeyboard(HWND window);
  HWND firstField(const ControlWindow* frame) const;
  bool firstShowPending() const { return !shownOnce_; }

  Win32Ui& ui_;
  Form& form_;
  HWND hwnd_ = nullptr;
  HWND tooltip_ = nullptr;
  OwnedIcon bigIcon_;
  OwnedIcon smallIcon_;
  HICON sharedIcon_ = nullptr;  // the program's icon, the form class's own: never destroyed
  bool hasMenuBar_ = false;
  std::vector<std::unique_ptr<ControlWindow>> controls_;
  std::map<int, ControlWindow*> byId_;
  std::map<const Control*, ControlWindow*> byControl_;
  std::vector<MenuItem*> menuItems_;  // by command ID - 2000
  bool destroyed_ = false;
  bool shownOnce_ = false;
  bool applying_ = false;      // a change from the program is being applied: no user events
  // Forms that never take the activation on their own (FormLayout::noActivate).
  bool activating_ = false;    // activate() is making this form the active one
  bool passActivationOn(HWND deactivated);
  void giveBackForeground();
  void stopGivingBack();
  bool readingSecret_ = false;
  HWND giveBackTo_ = nullptr;  // the window that keeps the foreground after a restore without activation
  ULONGLONG giveBackUntil_ = 0;  // GetTickCount64 at which the watch ends
  std::optional<WindowState> pendingState_;  // state set while hidden, applied when shown
  WindowState lastState_ = WindowState::Normal;
  SIZE lastSize_{};
  HWND savedFocus_ = nullptr;
  ControlWindow* openedFrame_ = nullptr;  // the frame shown last since the focus check
  bool focusCheckPending_ = false;
};

// Gives `control` the keyboard focus; an edit gets its text selected, as in a dialog.
void focusControl(HWND control);

}  // namespace quelby::win32
