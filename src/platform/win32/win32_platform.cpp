/*
 * Builds the Win32 service objects in the order they depend on each other, then publishes their
 * addresses in the services record. The record borrows those objects, so it is usable only while
 * this platform object lives.
 */
#include "platform/win32/win32_platform.h"

namespace quelby::win32 {

// The loop comes before the window layer that takes it, and that layer before the shell, hotkeys
// and pop-up menus, which need its window or menu owner.
Win32Platform::Win32Platform(HINSTANCE instance) : screen_(std::make_unique<Win32Screen>()), gdi_(*screen_) {
  loop_ = std::make_unique<Win32Loop>(instance);
  ui_ = std::make_unique<Win32Ui>(instance, *loop_, *screen_, keyboard_);
  shell_ = std::make_unique<Win32Shell>(ui_->appWindow());
  hotkeys_ = std::make_unique<Win32Hotkeys>(*loop_, ui_->appWindow());
  popupMenus_ = std::make_unique<Win32PopupMenus>(ui_->menuOwner());

  services.loop = loop_.get();
  services.screen = screen_.get();
  services.ui = ui_.get();
  services.shell = shell_.get();
  // ---- services of the other subsystems: register them here ----
  services.desktop = &desktop_;
  services.codePage = &codePage_;
  services.files = &files_;
  services.protection = &protection_;
  services.keyboard = &keyboard_;
  services.gdi = &gdi_;
  services.clipboard = &clipboard_;
  services.registry = &registry_;
  services.launcher = &launcher_;
  services.hotkeys = hotkeys_.get();
  services.popupMenus = popupMenus_.get();
}

Win32Platform::~Win32Platform() = default;

}  // namespace quelby::win32
