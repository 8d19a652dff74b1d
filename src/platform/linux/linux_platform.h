// The Linux platform: owns the program's X connection (GTK's) and every
// Linux service object, and fills the Services record the program runs on.
#pragma once

#include <memory>
#include <string>

#include "platform/services.h"

namespace quelby {

class LinuxX11;
class LinuxLoop;
class LinuxScreen;
class LinuxUi;
class LinuxCodePage;
class LinuxRegistry;
class LinuxLauncher;
class LinuxProtection;
class LinuxFiles;
class LinuxPopupMenus;
class FormRegistry;
class LinuxDesktop;
class LinuxGdi;
class LinuxClipboard;
class LinuxTray;
class LinuxKeyboard;
class LinuxHotkeys;

class LinuxPlatform {
 public:
  // Starts the toolkit on the X11 display (DISPLAY; under Wayland through
  // XWayland). False, with the reason, when there is none.
  static bool startToolkit(int& argc, char**& argv, std::string& error);
  // Shows `text` in a message box when the toolkit runs, and on stderr.
  static void showFatalError(const std::string& text);

  // startToolkit must have succeeded before.
  LinuxPlatform();
  ~LinuxPlatform();
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;

  Services services;
  LinuxLoop& loop() { return *loop_; }
  LinuxX11& x11() { return *x11_; }
  // The GTK forms themselves, without the registry that services.ui wraps them in.
  LinuxUi& gtkForms() { return *ui_; }

 private:
  // Declared in the order of construction; destroyed in reverse.
  std::unique_ptr<LinuxX11> x11_;
  std::unique_ptr<LinuxLoop> loop_;
  std::unique_ptr<LinuxScreen> screen_;
  std::unique_ptr<LinuxUi> ui_;
  std::unique_ptr<LinuxCodePage> codePage_;
  std::unique_ptr<LinuxRegistry> registry_;
  std::unique_ptr<LinuxLauncher> launcher_;
  std::unique_ptr<LinuxProtection> protection_;
  std::unique_ptr<LinuxFiles> files_;
  std::unique_ptr<LinuxPopupMenus> popupMenus_;
  // The desktop side.
  std::unique_ptr<FormRegistry> forms_;
  std::unique_ptr<LinuxDesktop> desktop_;
  std::unique_ptr<LinuxGdi> gdi_;
  std::unique_ptr<LinuxClipboard> clipboard_;
  std::unique_ptr<LinuxTray> tray_;
  std::unique_ptr<LinuxKeyboard> keyboard_;
  std::unique_ptr<LinuxHotkeys> hotkeys_;
};

}  // namespace quelby
