// The platform services handed to the program. Each implementation (Win32,
// simulated) owns the service objects and fills this record; window classes
// take what they need from it.
#pragma once

namespace quelby {

class Clipboard;
class CodePage;
class Desktop;
class Launcher;
class Files;
class Keyboard;
class Gdi;
class Hotkeys;
class Loop;
class PopupMenus;
class Registry;
class Protection;
class Screen;
class Shell;
class Ui;

struct Services {
  Loop* loop = nullptr;
  Screen* screen = nullptr;
  Shell* shell = nullptr;
  Ui* ui = nullptr;
  Desktop* desktop = nullptr;
  CodePage* codePage = nullptr;
  // Each subsystem adds the services it needs below.
  Registry* registry = nullptr;  // About and Help: the browser's command
  Launcher* launcher = nullptr;
  Files* files = nullptr;            // list files and the key file (platform/files.h)
  Protection* protection = nullptr;  // per-user protection, AES-GCM, random (platform/protect.h)
  Keyboard* keyboard = nullptr;      // keystroke injection (platform/keyboard.h)
  Gdi* gdi = nullptr;              // screen capture and the pointer (spot zoom)
  Clipboard* clipboard = nullptr;  // the system clipboard (spot zoom)
  Hotkeys* hotkeys = nullptr;        // system-wide hotkeys (platform/hotkeys.h)
  PopupMenus* popupMenus = nullptr;  // pop-up menus of run-time items (platform/popup_menu.h)
};

}  // namespace quelby
