/*
 * Turns one press of a system-wide hotkey into one typed log-in. The foreground window is taken
 * first, its title selects rows of a list loaded for this press alone, and the chosen row becomes
 * a request to the shared typist. When a press ends early after the target is accepted, the
 * activation is handed back here; otherwise the typist activates the target itself.
 */
#include "password/hotkey_typer.h"

#include <algorithm>
#include <vector>

#include "password/keystroke_plan.h"
#include "password/window_entry_match.h"
#include "platform/codepage.h"
#include "platform/desktop.h"
#include "platform/loop.h"
#include "platform/popup_menu.h"
#include "platform/window_title.h"
#include "store/password_store.h"
#include "ui/scoped_flag.h"
#include "ui/user_window_tracker.h"
#include "ui/window_host.h"

namespace quelby {

HotkeyTyper::HotkeyTyper(WindowHost& host, Services& services, GuardedTyping& typing)
    : host_(host), services_(services), typing_(typing) {}

HotkeyTyper::~HotkeyTyper() {
  // The registered callback captures this object, so the registration must not outlive it.
  if (registered_) services_.hotkeys->unregisterHotKey(kHotkeyId);
}

std::string HotkeyTyper::notRegisteredMessage(const std::string& error) {
  return std::string("The hotkey ") + kKeyName +
         " could not be set up: another program (or another copy of Quelby) already uses it. Quelby runs without "
         "it; to type a log-in, click its entry in the password window.\n\n" +
         error;
}

std::string HotkeyTyper::noMatchMessage(const std::string& title) {
  const std::string window = title.empty() ? "the window without a title" : "the window \"" + title + "\"";
  return "No entry matches " + window +
         ", so nothing was typed. An entry matches a window when its application name is part of the window's "
         "title.";
}

std::string HotkeyTyper::menuItem(const std::string& appName, const std::string& logIn) {
  return appName + " (" + (logIn.empty() ? std::string("no log-in name") : logIn) + ")";
}

void HotkeyTyper::start() {
  // A repeated call after success does nothing; after a failed registration the flag is still
  // false, so another call tries again.
  if (registered_ || !services_.hotkeys) return;
  std::string error;
  registered_ = services_.hotkeys->registerHotKey(kHotkeyId, kModifiers, kVirtualKey, [this] { hotkeyPressed(); },
                                                  error);
  if (!registered_) {
    // From the top-level loop, once the main window is up.
    const std::string text = notRegisteredMessage(error);
    // The text is captured by value because this function has returned by the time the loop runs
    // the message.
    services_.loop->post([this, text] { host_.warn(text); });
  }
}

std::string HotkeyTyper::windowTitle(Handle window) {
  return readWindowTitle(*services_.desktop, *services_.codePage, window);
}

void HotkeyTyper::giveActivationBack(Handle target) {
  // The key that closed the message or the menu (Enter, Esc) goes up first,
  // so that it cannot repeat into the user's window.
  KeyRelease answer(*services_.keyboard, typing_.keysHeldNow());
  typing_.waitForKeysUp(answer, false, services_.loop->now(), kHeldKeyWaitSeconds);
  Desktop& desktop = *services_.desktop;
  // Looked up only after the wait, which ran the loop: if the user has moved to another program
  // meanwhile, that window keeps the activation. The target is tested again for the same reason.
  const Handle active = desktop.foregroundWindow();
  if ((active == 0 || desktop.isOwnWindow(active)) && canReceiveKeys(desktop, target))
    desktop.setForegroundWindow(target);
}

void HotkeyTyper::hotkeyPressed() {
  // Asked before the press is marked, since the mark itself makes mayStart refuse. The mark then
  // lasts until this function returns, through messages, menu and typing.
  if (!typing_.mayStart(GuardedTyping::Way::Hotkey)) return;
  const ScopedFlag handling = typing_.handlingPress();

  // The keys of the hotkey, and any other the user holds: they go up before
  // the first key is typed.
  std::vector<int> held = typing_.keysHeldNow();
  // Taken before a message or the menu can change which window is in the foreground.
  const Handle target = services_.desktop->foregroundWindow();
  if (!canReceiveKeys(*services_.desktop, target)) {
    host_.warn(kNoWindow);
    return;
  }
  const std::string title = windowTitle(target);
  PasswordStore store(*services_.files, *services_.codePage, *services_.protection);
  const StoreResult loaded = store.load();
  // A load can succeed and still report damage, so both are checked; only a failed load brings its
  // own message.
  if (!loaded.ok || store.damaged()) {
    host_.warn(loaded.ok ? kDamagedList : loaded.message);
    giveActivationBack(target);
    return;
  }
  const int row = chooseEntry(store, target, title, held);
  // chooseEntry has already shown its message and given the activation back.
  if (row == 0) return;
  // Checked for the chosen row only, so an unreadable password does not block the other entries.
  if (store.unreadable(row)) {
    host_.warn(unreadablePasswordMessage(store.entry(row).appName(), store.unreadableReason(row)));
    giveActivationBack(target);
    return;
  }
  typeEntry(store, row, target, std::move(held));
}

int HotkeyTyper::chooseEntry(PasswordStore& store, Handle target, const std::string& title, std::vector<int>& held) {
  const std::vector<int> rows = entriesMatchingTitle(store.working(), title);
  if (rows.empty()) {
    host_.message(noMatchMessage(title));
    giveActivationBack(target);
    return 0;
  }
  if (rows.size() == 1) return rows.front();
  std::vector<std::string> items;
  // Items keep the order of the rows, so the menu's zero-based answer indexes them: with rows 2, 5
  // and 9, answer 1 means row 5.
  for (int row : rows) {
    const PasswordEntry entry = store.entry(row);
    items.push_back(menuItem(entry.appName(), entry.logIn()));
  }
  const int chosen = services_.popupMenus->trackPopupMenu(items);
  if (chosen < 0) {
    giveActivationBack(target);
    return 0;
  }
  // The Enter (or the arrow key) that chose the item is still down: the
  // sequence lets it go up before the user's window gets the activation back.
  for (int vk : typing_.keysHeldNow())
    if (std::find(held.begin(), held.end(), vk) == held.end()) held.push_back(vk);
  return rows.at(static_cast<std::size_t>(chosen));
}

void HotkeyTyper::typeEntry(PasswordStore& store, int row, Handle target, std::vector<int> keysHeld) {
  // No leave step is set, as there is no window of the program to minimize first; run skips an
  // empty one.
  TypingRequest request;
  request.target = target;
  request.keysHeldAtStart = std::move(keysHeld);
  request.plan = planEntry(store.entry(row));
  request.noTargetMessage = kWindowGone;
  request.keyHeldMessage = kKeyHeld;
  // The result needs no handling: run has already told the user about a sequence that stopped.
  typing_.run(request);
}

}  // namespace quelby
