// HotkeyTyper: the system-wide hotkey that types the log-in belonging to the
// active window.
//
// While the program runs, Ctrl+Shift+F11 reads palist.dat afresh (the same
// load as the password window's, also while that window is closed), takes
// the active window's title and finds the entries whose application name
// occurs in it, ignoring case (window_entry_match.h). One entry is typed into
// that window; for several, a pop-up menu at the pointer lets the user choose
// one (Esc or a click elsewhere types nothing); for none, a message names the
// title. The keys go only into the window that was active at the key press,
// with the same sequence and guard as a click on the entry, by the same
// typist (GuardedTyping, shared with the password window). The program's own
// windows and the shell's never receive keys. A press while one is being
// handled, or while a clicked entry is typed, does nothing.
#pragma once

#include <string>
#include <vector>

#include "password/guarded_typing.h"
#include "platform/hotkeys.h"
#include "platform/services.h"
#include "platform/types.h"

namespace quelby {

class PasswordStore;
class WindowHost;

class HotkeyTyper {
 public:
  // Ctrl+Shift+F11: no Ctrl+Alt (AltGr on European layouts), no Windows key
  // (the system's), a function key that means the same on every layout.
  static constexpr unsigned kModifiers = kModControl | kModShift;
  static constexpr unsigned kVirtualKey = kVkF11;
  static constexpr const char* kKeyName = "Ctrl+Shift+F11";
  static constexpr int kHotkeyId = 1;

  // `typing` is the program's typist, which the password window uses too.
  HotkeyTyper(WindowHost& host, Services& services, GuardedTyping& typing);
  ~HotkeyTyper();
  HotkeyTyper(const HotkeyTyper&) = delete;
  HotkeyTyper& operator=(const HotkeyTyper&) = delete;

  // Registers the hotkey. When it cannot be registered the user is told
  // once, in a message from the top-level loop, and the program goes on
  // without it.
  void start();
  bool registered() const { return registered_; }
  // A press of the hotkey.
  void hotkeyPressed();

  // The messages.
  static std::string notRegisteredMessage(const std::string& error);
  static std::string noMatchMessage(const std::string& title);
  static constexpr const char* kWindowGone =
      "Nothing was typed because the window you pressed Ctrl+Shift+F11 in was closed or did not take the keyboard. "
      "Click into the field you want to fill in, then press Ctrl+Shift+F11 again.";
  static constexpr const char* kKeyHeld =
      "Typing stopped because a key was held down (Ctrl, Alt, Shift, the Windows key, or a key pressed for the "
      "hotkey or its menu). The rest of the entry was not typed. Let go of the keys, then press Ctrl+Shift+F11 "
      "again.";
  // The list file is damaged: nothing in it is used.
  static constexpr const char* kDamagedList =
      "The password list palist.dat is damaged, so nothing was typed. Open the password window: it offers the "
      "backup when the backup is sound.";
  static constexpr const char* kNoWindow =
      "Nothing was typed because no other program's window is active. Click into the field you want to fill in, "
      "then press Ctrl+Shift+F11 again.";
  // The text of a menu item: the application name and the log-in name.
  static std::string menuItem(const std::string& appName, const std::string& logIn);

 private:
  // The entry to type for `title`: 0 when there is none or the user chose
  // none (the user was told what needs telling). The keys held when the menu
  // closed are added to `held`.
  int chooseEntry(PasswordStore& store, Handle target, const std::string& title, std::vector<int>& held);
  // Types entry `row` of `store` into `target`: the sequence of a click,
  // under the same guard, once the keys in `keysHeld` have gone up.
  void typeEntry(PasswordStore& store, int row, Handle target, std::vector<int> keysHeld);
  // After a message or a closed menu: once the keys held now are up, the
  // activation goes back to the user's window when it rests on one of the
  // program's windows or nowhere.
  void giveActivationBack(Handle target);
  std::string windowTitle(Handle window);

  WindowHost& host_;
  Services& services_;
  GuardedTyping& typing_;
  bool registered_ = false;
};

}  // namespace quelby
