// The simulated hotkeys: registrations that tests press as the user would,
// and combinations that another program holds.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/hotkeys.h"

namespace quelby::sim {

class SimHotkeys : public Hotkeys {
 public:
  bool registerHotKey(int id, unsigned modifiers, unsigned virtualKey, std::function<void()> onPress,
                      std::string& error) override;
  void unregisterHotKey(int id) override;

  // Combinations that another program holds: registering them fails.
  std::set<std::pair<unsigned, unsigned>> heldElsewhere;
  bool registered(unsigned modifiers, unsigned virtualKey) const;
  // The user presses the combination: its handler runs when it is
  // registered. Returns whether it was.
  bool press(unsigned modifiers, unsigned virtualKey);

 private:
  struct Registration {
    unsigned modifiers;
    unsigned virtualKey;
    std::function<void()> onPress;
  };
  std::map<int, Registration> registrations_;
};

}  // namespace quelby::sim
