/*
 * Plays a menu by taking the next scripted choice, activating the hidden owner window and running
 * a nested loop until the choice is due.
 */
#include "platform/sim/sim_popup_menus.h"

#include <stdexcept>
#include <string>

namespace quelby::sim {

int SimPopupMenus::trackPopupMenu(const std::vector<std::string>& items) {
  if (open_) throw std::logic_error("a pop-up menu opened while another one is open");
  Choice choice{-1, 0};
  if (!choices_.empty()) {
    choice = choices_.front();
    choices_.pop_front();
  }
  // The cast keeps the comparison signed; otherwise -1, a dismissal, would look like a huge
  // position.
  if (choice.position >= static_cast<int>(items.size()))
    throw std::logic_error("pop-up menu has no item " + std::to_string(choice.position));
  // The owner window is created once and reused by later menus.
  if (owner_ == 0) {
    SimWindow hidden;
    hidden.handle = owner_ = ui_.newHandle();
    hidden.foreign = false;
    ui_.attach(hidden);
  }
  ui_.activate(owner_);
  const std::size_t slot = shown_.size();
  shown_.push_back({items, loop_.now(), -1});
  open_ = true;
  loop_.runNested(choice.seconds);
  open_ = false;
  shown_[slot].chosen = choice.position;
  return choice.position;
}

}  // namespace quelby::sim
