/*
 * Keeps registrations in a map by id, refuses a combination or id already in use, and lets press
 * find a combination and run its handler before returning.
 */
#include "platform/sim/sim_hotkeys.h"

namespace quelby::sim {

bool SimHotkeys::registerHotKey(int id, unsigned modifiers, unsigned virtualKey, std::function<void()> onPress,
                                std::string& error) {
  const bool taken = heldElsewhere.count({modifiers, virtualKey}) > 0 || registered(modifiers, virtualKey) ||
                     registrations_.count(id) > 0;
  // One error covers three cases: the combination is held elsewhere, it is registered here, or the
  // id is in use, so an existing entry is not overwritten.
  if (taken) {
    error = "RegisterHotKey: Hot key is already registered.";
    return false;
  }
  registrations_[id] = {modifiers, virtualKey, std::move(onPress)};
  return true;
}

void SimHotkeys::unregisterHotKey(int id) { registrations_.erase(id); }

bool SimHotkeys::registered(unsigned modifiers, unsigned virtualKey) const {
  for (const auto& [id, r] : registrations_)
    if (r.modifiers == modifiers && r.virtualKey == virtualKey) return true;
  return false;
}

bool SimHotkeys::press(unsigned modifiers, unsigned virtualKey) {
  for (const auto& [id, r] : registrations_)
    if (r.modifiers == modifiers && r.virtualKey == virtualKey) {
      std::function<void()> onPress = r.onPress;  // the handler may unregister itself
      if (onPress) onPress();
      // Returning here avoids advancing an iterator whose entry the handler may have erased.
      return true;
    }
  return false;
}

}  // namespace quelby::sim
