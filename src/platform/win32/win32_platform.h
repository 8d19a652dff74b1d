// The Win32 platform: owns every Win32 service object of the program and
// fills the Services record the program runs on.
#pragma once

#include <windows.h>

#include <memory>

#include "platform/services.h"
#include "platform/win32/win32_codepage.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_gdi.h"
#include "platform/win32/win32_hotkeys.h"
#include "platform/win32/win32_keyboard.h"
#include "platform/win32/win32_launcher.h"
#include "platform/win32/win32_loop.h"
#include "platform/win32/win32_popup_menu.h"
#include "platform/win32/win32_protection.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_screen.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_ui.h"

namespace quelby::win32 {

class Win32Platform {
 public:
  explicit Win32Platform(HINSTANCE instance);
  ~Win32Platform();
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  Services services;
  Win32Loop& loop() { return *loop_; }

 private:
  // Declared in the order of construction; destroyed in reverse.
  std::unique_ptr<Win32Screen> screen_;
  std::unique_ptr<Win32Loop> loop_;
  std::unique_ptr<Win32Ui> ui_;
  std::unique_ptr<Win32Shell> shell_;
  std::unique_ptr<Win32Hotkeys> hotkeys_;
  std::unique_ptr<Win32PopupMenus> popupMenus_;
  // ---- services of the other subsystems (desktop, code page, files, ...) ----
  // Each one adds its member here and registers it in the constructor.
  Win32Desktop desktop_;
  Win32CodePage codePage_;
  Win32Files files_;
  Win32Protection protection_;
  Win32Keyboard keyboard_;
  Win32Gdi gdi_;
  Win32Clipboard clipboard_;
  Win32Registry registry_;
  Win32Launcher launcher_;
};

}  // namespace quelby::win32
