#include "platform/linux/linux_platform.h"

#include <cstdlib>
#include <cstring>

#include "platform/linux/linux_codepage.h"
#include "platform/linux/linux_files.h"
#include "platform/linux/linux_launcher.h"
#include "platform/linux/linux_loop.h"
#include "platform/linux/linux_popup_menu.h"
#include "platform/linux/linux_protection.h"
#include "platform/linux/linux_registry.h"
#include "platform/linux/linux_screen.h"
#include "platform/linux/linux_ui.h"
#include "platform/linux/linux_x11.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace quelby {

namespace {

bool keyringWanted() {
  const char* off = std::getenv("QUELBY_NO_KEYRING");
  return off == nullptr || std::strcmp(off, "1") != 0;
}

}  // namespace

LinuxPlatform::LinuxPlatform() {
  x11_ = std::make_unique<LinuxX11>(gdk_x11_display_get_xdisplay(gdk_display_get_default()));
  loop_ = std::make_unique<LinuxLoop>();
  screen_ = std::make_unique<LinuxScreen>(*x11_);
  ui_ = std::make_unique<LinuxUi>(*loop_, *screen_, *x11_);
  codePage_ = std::make_unique<LinuxCodePage>();
  registry_ = std::make_unique<LinuxRegistry>();
  launcher_ = std::make_unique<LinuxLauncher>();
  protection_ = std::make_unique<LinuxProtection>(keyringWanted());
  files_ = std::make_unique<LinuxFiles>();
  popupMenus_ = std::make_unique<LinuxPopupMenus>();

  services.loop = loop_.get();
  services.screen = screen_.get();
  services.ui = ui_.get();
  services.codePage = codePage_.get();
  services.registry = registry_.get();
  services.launcher = launcher_.get();
  services.protection = protection_.get();
  services.files = files_.get();
  services.popupMenus = popupMenus_.get();
  // ---- the desktop side: LinuxTray (shell), LinuxDesktop, LinuxGdi,
  // LinuxClipboard, LinuxKeyboard and LinuxHotkeys, each made from *x11_,
  // register here ----
}

LinuxPlatform::~LinuxPlatform() = default;

}  // namespace quelby
