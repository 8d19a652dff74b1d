// The Win32 side of the forms: window classes, the hidden application
// window, shared GDI resources and the keyboard handling of dialog-style
// windows. Win32FormPeer (win32_form.h) is the side of one form.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <tuple>

#include "platform/form.h"
#include "platform/win32/win32_background_call.h"
#include "platform/win32/win32_loop.h"
#include "platform/win32/win32_menu_owner.h"
#include "platform/win32/win32_paint.h"
#include "platform/win32/win32_screen.h"

namespace quelby::win32 {

class Win32FormPeer;

inline constexpr wchar_t kContainerClassName[] = L"QuelbyFrame";
inline constexpr wchar_t kPictureClassName[] = L"QuelbyPicture";
// A picture area the program paints into while it is shown (the zoom's
// picture): the class keeps a device context of its own for each window, so
// painting into it takes no context from the system's shared cache.
inline constexpr wchar_t kCanvasClassName[] = L"QuelbyCanvas";
inline constexpr wchar_t kAppWindowClassName[] = L"QuelbyApp";
// The resource name of the program's icon, the form class's own.
inline constexpr char kAppIconName[] = "icon.main";

class Win32Ui : public Ui {
 public:
  Win32Ui(HINSTANCE instance, Win32Loop& loop, Win32Screen& screen, Keyboard& keyboard);
  ~Win32Ui() override;
  Win32Ui(const Win32Ui&) = delete;
  Win32Ui& operator=(const Win32Ui&) = delete;

  std::unique_ptr<FormPeer> createPeer(Form& form) override;

  HINSTANCE instance() const { return instance_; }
  Win32Loop& loop() { return loop_; }
  const Win32Screen& screen() const { return screen_; }
  // The hidden application window: owner of the forms that have no taskbar button.
  HWND appWindow() const { return appWindow_; }
  // Registers the common controls' classes once, before the first window
  // of one of them (a tooltip) is made. The system's own controls need no
  // call: the manifest's window-class redirection loads their DLL.
  void useCommonControls();
  // Waits until the DLL of the system's controls (buttons, labels, boxes),
  // loaded on a thread of its own from the Ui's start, is in place: before
  // this thread makes the first window of one of them.
  void systemControlsLoaded();
  // The program's icon (shared: never destroyed).
  HICON appIcon() const { return appIcon_; }
  UINT taskbarCreatedMessage() const { return taskbarCreated_; }
  // The owner of every pop-up menu: it takes the keyboard for the menu.
  MenuOwner& menuOwner() { return menuOwner_; }

  // Colours: system colours (top bit set) resolved; brushes and fonts are
  // made once and live as long as the Ui.
  static COLORREF resolve(Color color);
  HBRUSH brush(Color color);
  HFONT font(const FontLayout& layout);
  // Paints the clipboard's pictures into picture areas.
  PicturePainter& picturePainter() { return picturePainter_; }

  // Twips to pixels and back, at the system DPI.
  int toPixelsX(int twips) const;
  int toPixelsY(int twips) const;

  // A free spot for a window that asked for the default placement where the
  // system put it at 0,0 (no window manager): a cascade inside the work area.
  POINT cascade(int width, int height);

  // Tab, Enter and Esc of the dialog-style forms; called by the loop for
  // every message before it is dispatched.
  bool translateDialogKeys(MSG& msg);
  void setDialogStyle(HWND form, bool on);

 private:
  // The application window's messages: it follows display changes for the
  // screen's metrics.
  static LRESULT CALLBACK appWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  HINSTANCE instance_;
  Win32Loop& loop_;
  Win32Screen& screen_;
  HWND appWindow_ = nullptr;
  HICON appIcon_ = nullptr;
  UINT taskbarCreated_ = 0;
  std::map<COLORREF, HBRUSH> brushes_;
  std::map<std::tuple<std::string, int, bool, bool>, HFONT> fonts_;
  std::map<HWND, bool> dialogForms_;
  PicturePainter picturePainter_;
  MenuOwner menuOwner_;
  bool commonControls_ = false;
  int cascadeStep_ = 0;
  BackgroundCall systemControlsLoad_;
};

}  // namespace quelby::win32
