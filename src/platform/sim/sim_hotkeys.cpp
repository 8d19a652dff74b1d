#include "platform/sim/sim_hotkeys.h"

#include <stdexcept>

namespace quelby::sim {

bool SimHotkeys::registerHotKey(int id, unsigned modifiers, unsigned virtualKey, std::function<void()> onPress,
                                std::string& error) {
  const bool taken = heldElsewhere.count({modifiers, virtualKey}) > 0 || registered(modifiers, virtualKey) ||
                     registrations_.count(id) > 0;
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
      return true;
    }
  return false;
}

int SimPopupMenus::trackPopupMenu(const std::vector<std::string>& items) {
  if (open_) throw std::logic_error("a pop-up menu opened while another one is open");
  Choice choice{-1, 0};
  if (!choices_.empty()) {
    choice = choices_.front();
    choices_.pop_front();
  }
  if (choice.position >= static_cast<int>(items.size()))
    throw std::logic_error("pop-up menu has no item " + std::to_string(choice.position));
  if (owner_ == 0) {
    SimWindow hidden;
    hidden.handle = owner_ = desktop_.newHandle();
    hidden.foreign = false;
    desktop_.attach(hidden);
  }
  desktop_.activate(owner_);
  const std::size_t slot = shown_.size();
  shown_.push_back({items, loop_.now(), -1});
  open_ = true;
  loop_.runNested(choice.seconds);
  open_ = false;
  shown_[slot].chosen = choice.position;
  return choice.position;
}

}  // namespace quelby::sim
