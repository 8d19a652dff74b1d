// The simulated platform: every service of the program on a virtual desktop.
#pragma once

#include "platform/services.h"
#include "platform/sim/sim_clipboard.h"
#include "platform/sim/sim_codepage.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_files.h"
#include "platform/sim/sim_gdi.h"
#include "platform/sim/sim_hotkeys.h"
#include "platform/sim/sim_keyboard.h"
#include "platform/sim/sim_launcher.h"
#include "platform/sim/sim_loop.h"
#include "platform/sim/sim_popup_menus.h"
#include "platform/sim/sim_protection.h"
#include "platform/sim/sim_registry.h"
#include "platform/sim/sim_screen.h"
#include "platform/sim/sim_shell.h"
#include "platform/sim/sim_ui.h"

namespace quelby::sim {

class SimPlatform {
 public:
  SimPlatform()
      : ui(loop, screen), shell(ui), desktop(ui, codePage), keyboard(loop, ui), gdi(screen),
        clipboard(gdi) {
    services.loop = &loop;
    services.screen = &screen;
    services.shell = &shell;
    services.ui = &ui;
    services.desktop = &desktop;
    services.codePage = &codePage;
    services.files = &files;
    files.loop = &loop;  // a file held open for a while is held on the loop's clock
    services.protection = &protection;
    services.keyboard = &keyboard;
    services.gdi = &gdi;
    services.clipboard = &clipboard;
    ui.gdi = &gdi;
    services.registry = &registry;
    services.launcher = &launcher;
    services.hotkeys = &hotkeys;
    services.popupMenus = &popupMenus;
  }
  SimPlatform(const SimPlatform&) = delete;
  SimPlatform& operator=(const SimPlatform&) = delete;

  SimLoop loop;
  SimScreen screen;
  SimUi ui;  // the stack of top-level windows that tests add windows to
  SimShell shell;
  SimCodePage codePage;
  SimDesktop desktop;  // the window walk the program calls, over that stack
  SimFiles files;
  SimProtection protection;
  SimKeyboard keyboard;
  SimGdi gdi;
  SimClipboard clipboard;
  SimRegistry registry;
  SimLauncher launcher{loop};
  SimHotkeys hotkeys;
  SimPopupMenus popupMenus{loop, ui};
  Services services;

  // The peer of a loaded form, by form name; throws when it is not loaded.
  SimFormPeer& window(const std::string& formName) {
    SimFormPeer* peer = ui.peerOf(formName);
    if (!peer) throw std::logic_error(formName + " is not loaded");
    return *peer;
  }
  bool loaded(const std::string& formName) { return ui.peerOf(formName) != nullptr; }
};

}  // namespace quelby::sim
