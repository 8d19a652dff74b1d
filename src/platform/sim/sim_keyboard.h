// The simulated keyboard: a log of every injected key with its virtual time
// and the window that had the activation when it arrived.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/sim/sim_ui.h"
#include "platform/sim/sim_loop.h"

namespace quelby::sim {

struct KeyRecord {
  double t = 0;
  Handle window = 0;  // the active window
  char32_t ch = 0;    // a typed character, or 0 for a key
  bool isKey = false;
  KeyName key = KeyName::Tab;
};

class SimKeyboard : public Keyboard {
 public:
  SimKeyboard(SimLoop& loop, SimUi& desktop) : loop_(loop), desktop_(desktop) {}

  bool typeText(std::string_view utf8, std::string& error) override;
  bool pressKey(KeyName key, std::string& error) override;

  const std::vector<KeyRecord>& log() const { return log_; }
  void clear() {
    log_.clear();
    burstStarts_.clear();
  }
  // What `window` received (every window when 0): characters as themselves,
  // Tab as "\t", Enter as "\r".
  std::string received(Handle window = 0) const;
  // The same with the virtual time of each injection call: "t=<sec>:<text>" lines.
  std::vector<std::pair<double, std::string>> bursts(Handle window = 0) const;

  // The next injection fails with this reason (consumed by one call).
  std::string failNext;
  // Runs after each injection call, like a receiver reacting to the keys.
  std::function<void()> afterInjection;
  int calls = 0;

 private:
  bool begin(std::string& error);

  SimLoop& loop_;
  SimUi& desktop_;
  std::vector<KeyRecord> log_;
  std::vector<std::size_t> burstStarts_;
};

}  // namespace quelby::sim
