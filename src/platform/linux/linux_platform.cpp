#include "platform/linux/linux_platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clipboard.h"
#include "platform/linux/linux_codepage.h"
#include "platform/linux/linux_form_registry.h"
#include "platform/linux/linux_files.h"
#include "platform/linux/linux_launcher.h"
#include "platform/linux/linux_loop.h"
#include "platform/linux/linux_popup_menu.h"
#include "platform/linux/linux_protection.h"
#include "platform/linux/linux_registry.h"
#include "platform/linux/linux_screen.h"
#include "platform/linux/linux_ui.h"
#include "platform/linux/linux_x11.h"
// The desktop side's headers bring Xlib's macros (None, Status): after the
// program's headers, whose names they would hide.
#include "platform/linux/linux_clipboard.h"
#include "platform/linux/linux_desktop.h"
#include "platform/linux/linux_gdi.h"
#include "platform/linux/linux_hotkeys.h"
#include "platform/linux/linux_keyboard.h"
#include "platform/linux/linux_tray.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace quelby {

namespace {

bool keyringWanted() {
  const char* off = std::getenv("QUELBY_NO_KEYRING");
  return off == nullptr || std::strcmp(off, "1") != 0;
}

}  // namespace

bool LinuxPlatform::startToolkit(int& argc, char**& argv, std::string& error) {
  // The windows use X11 calls (the desktop side, the tray's XEmbed): under
  // Wayland the program runs through XWayland.
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv) || !GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
    error = "no X11 display (set DISPLAY; under Wayland, XWayland must run)";
    return false;
  }
  return true;
}

void LinuxPlatform::showFatalError(const std::string& text) {
  std::fprintf(stderr, "quelby: %s\n", text.c_str());
  if (gdk_display_get_default() == nullptr) return;
  GtkWidget* box =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), "Quelby");
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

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
  // The desktop side. The forms go through the registry, so the tray finds
  // the pop-up menu of the form that owns its message sink.
  forms_ = std::make_unique<FormRegistry>(*ui_);
  desktop_ = std::make_unique<LinuxDesktop>(*x11_, *codePage_);
  desktop_->isProgramWindow = [this](Handle window) { return forms_->formOf(window) != nullptr; };
  gdi_ = std::make_unique<LinuxGdi>(*x11_);
  // A window that never takes the activation only shows what lies around
  // the pointer (the zoom): it stays out of the capture it shows.
  gdi_->keptOutOfCapture = [this] {
    return forms_->windowsOf([](const Form& form) { return form.layout().noActivate; });
  };
  clipboard_ = std::make_unique<LinuxClipboard>(*gdi_);
  tray_ = std::make_unique<LinuxTray>(*x11_, *codePage_,
                                      [this](std::uint32_t control) { return forms_->popupMenuOf(control); });
  keyboard_ = std::make_unique<LinuxKeyboard>(*x11_);
  hotkeys_ = std::make_unique<LinuxHotkeys>(*x11_);
  // A picture the forms paint is a bitmap of the capture or the clipboard.
  x11_->setPictureSource([this](unsigned format, Handle picture, LinuxIconImage& pixels) {
    const Bitmap* bitmap = format == kCfBitmap ? gdi_->bitmap(picture) : nullptr;
    if (!bitmap) return false;
    pixels.width = bitmap->width;
    pixels.height = bitmap->height;
    pixels.argb.clear();
    for (std::uint32_t rgb : bitmap->pixels) pixels.argb.push_back(0xFF000000u | rgb);
    return true;
  });
  services.ui = forms_.get();
  services.desktop = desktop_.get();
  services.gdi = gdi_.get();
  services.clipboard = clipboard_.get();
  services.shell = tray_.get();
  services.keyboard = keyboard_.get();
  services.hotkeys = hotkeys_.get();
}

LinuxPlatform::~LinuxPlatform() = default;

}  // namespace quelby
