// The simulated keyboard: a log of every key the window that had the
// activation received, with its virtual time (injected keys, and keys a test
// types as the user), and the keys a test holds down as the user.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "platform/sim/sim_loop.h"
#include "platform/sim/sim_ui.h"

namespace quelby::sim {

struct KeyRecord {
  double t = 0;
  Handle window = 0;  // the active window
  char32_t ch = 0;    // a typed character, or 0 for a key
  bool isKey = false;
  KeyName key = KeyName::Tab;
  bool byUser = false;  // typed by the user, not injected
};

class SimKeyboard : public Keyboard {
 public:
  SimKeyboard(SimLoop& loop, SimUi& ui) : loop_(loop), ui_(ui) {}

  bool typeCharacter(char32_t character, std::string& error) override;
  bool pressKey(KeyName key, std::string& error) override;
  bool isKeyDown(int virtualKey) override { return held_.count(virtualKey) != 0; }
  double repeatIntervalSeconds() override { return repeatInterval; }

  // The keyboard's repeat interval, as the user set it (30 repeats a second).
  double repeatInterval = 1.0 / 30;

  // Acting as the user: holding a key down, letting it go, and a key that
  // reaches the active window (such as a held key repeating).
  void hold(int virtualKey) { held_.insert(virtualKey); }
  void release(int virtualKey) { held_.erase(virtualKey); }
  void userPress(KeyName key);

  const std::vector<KeyRecord>& log() const { return log_; }
  void clear() { log_.clear(); }
  // What `window` received (every window when 0), injected and typed by the
  // user: characters as themselves, Tab as "\t", Enter as "\r".
  std::string received(Handle window = 0) const;
  // The same as runs of keys that arrived at one virtual time: (time, text).
  std::vector<std::pair<double, std::string>> timeline(Handle window = 0) const;

  // The next injection fails with this reason (consumed by one call).
  std::string failNext;
  // Runs after each injection call, like a receiver reacting to the keys.
  std::function<void()> afterInjection;
  // Injection calls so far, one per character or key.
  int calls = 0;

 private:
  bool begin(std::string& error);

  SimLoop& loop_;
  SimUi& ui_;
  std::vector<KeyRecord> log_;
  std::set<int> held_;
};

}  // namespace quelby::sim
