#include "password/hotkey_typer.h"

#include <vector>

#include "password/keystroke_plan.h"
#include "password/window_entry_match.h"
#include "password/wait_seconds.h"
#include "platform/codepage.h"
#include "platform/desktop.h"
#include "platform/keyboard.h"
#include "platform/loop.h"
#include "platform/popup_menu.h"
#include "platform/secure_wipe.h"
#include "platform/utf8.h"
#include "store/password_store.h"
#include "ui/window_host.h"

namespace quelby {

HotkeyTyper::HotkeyTyper(WindowHost& host, Services& services) : host_(host), services_(services) {}

HotkeyTyper::~HotkeyTyper() {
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
  if (registered_ || !services_.hotkeys) return;
  std::string error;
  registered_ = services_.hotkeys->registerHotKey(kHotkeyId, kModifiers, kVirtualKey, [this] { hotkeyPressed(); },
                                                  error);
  if (!registered_) {
    // From the top-level loop, once the main window is up.
    const std::string text = notRegisteredMessage(error);
    services_.loop->post([this, text] { host_.warn(text); });
  }
}

std::string HotkeyTyper::windowTitle(Handle window) {
  Desktop& desktop = *services_.desktop;
  const int length = desktop.getWindowTextLengthA(window);
  if (length <= 0) return {};
  std::string ansi(static_cast<std::size_t>(length) + 1, '\0');
  const int copied = desktop.getWindowTextA(window, ansi.data(), length + 1);
  ansi.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return services_.codePage->fromAnsi(ansi);
}

void HotkeyTyper::giveActivationBack(Handle target) {
  Desktop& desktop = *services_.desktop;
  const Handle active = desktop.foregroundWindow();
  if ((active == 0 || desktop.isOwnWindow(active)) && desktop.isWindow(target)) desktop.setForegroundWindow(target);
}

void HotkeyTyper::hotkeyPressed() {
  if (busy_) return;
  busy_ = true;
  struct Busy {
    bool& flag;
    ~Busy() { flag = false; }
  } busy{busy_};

  Desktop& desktop = *services_.desktop;
  const Handle target = desktop.foregroundWindow();
  if (target == 0 || !desktop.isWindow(target) || desktop.isOwnWindow(target)) {
    host_.warn(kNoWindow);
    return;
  }
  const std::string title = windowTitle(target);
  PasswordStore store(*services_.files, *services_.codePage, *services_.protection);
  const StoreResult loaded = store.load();
  if (!loaded.ok) {
    host_.warn(loaded.message);
    giveActivationBack(target);
    return;
  }
  const int row = chooseEntry(store, target, title);
  if (row == 0) return;
  if (store.unreadable(row)) {
    host_.warn("The password of " + store.working().cell(row, kColAppName) +
               " cannot be read, so nothing was typed. Enter the password again in Set Up and save it.\n\n" +
               store.unreadableReason(row));
    giveActivationBack(target);
    return;
  }
  typeEntry(store, row, target);
}

int HotkeyTyper::chooseEntry(PasswordStore& store, Handle target, const std::string& title) {
  const std::vector<int> rows = entriesMatchingTitle(store.working(), title);
  if (rows.empty()) {
    host_.message(noMatchMessage(title));
    giveActivationBack(target);
    return 0;
  }
  if (rows.size() == 1) return rows.front();
  std::vector<std::string> items;
  for (int row : rows) items.push_back(menuItem(store.working().cell(row, kColAppName), store.working().cell(row, kColLogIn)));
  const int chosen = services_.popupMenus->trackPopupMenu(items);
  if (chosen < 0) {
    giveActivationBack(target);
    return 0;
  }
  return rows.at(static_cast<std::size_t>(chosen));
}

void HotkeyTyper::typeEntry(PasswordStore& store, int row, Handle target) {
  Desktop& desktop = *services_.desktop;
  Loop& loop = *services_.loop;
  Keyboard& keyboard = *services_.keyboard;
  giveActivationBack(target);
  bool focused = false;
  for (const SequenceStep& step : kEntrySteps) {
    if (step.kind == StepKind::Pause) {
      waitSeconds(loop, kPauseSeconds);
      continue;
    }
    KeyAction action = resolveStep(step, store.working().cell(row, step.column));
    SecretText text(std::move(action.text));
    if (action.kind == KeyAction::Kind::Nothing) continue;
    if (!focused) {
      const double start = loop.now();
      while (!desktop.hasKeyboardFocus(target)) {
        if (loop.now() - start >= 2.0) {
          host_.warn("Nothing was typed because the active window did not take the keyboard focus.");
          return;
        }
        loop.waitEvents(0.01);
      }
      focused = true;
    }
    std::u32string characters = action.kind == KeyAction::Kind::Text ? utf8ToCodePoints(text.get()) : U"";
    const std::size_t count = action.kind == KeyAction::Kind::Text ? characters.size() : 1;
    for (std::size_t i = 0; i < count; ++i) {
      if (desktop.foregroundWindow() != target) {
        secureWipe(characters);
        host_.warn("Typing stopped because the active window changed. The rest of the entry was not typed.");
        return;
      }
      std::string error;
      bool typed = false;
      if (action.kind == KeyAction::Kind::Text) {
        SecretText one(codePointsToUtf8(std::u32string(1, characters[i])));
        typed = keyboard.typeText(one.get(), error);
      } else {
        typed = keyboard.pressKey(action.key, error);
      }
      if (!typed) {
        secureWipe(characters);
        host_.warn("Typing stopped because the keys could not be sent. The rest of the entry was not typed.\n\n" +
                   error);
        return;
      }
    }
    secureWipe(characters);
  }
}

}  // namespace quelby
