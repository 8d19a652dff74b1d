// The simulated run-time pop-up menus: scripted choices, each made after
// some virtual time.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/popup_menu.h"
#include "platform/sim/sim_loop.h"
#include "platform/sim/sim_ui.h"

namespace quelby::sim {

// As on Windows, the program's hidden window takes the activation while a
// menu is open and keeps it when the menu closes.
class SimPopupMenus : public PopupMenus {
 public:
  SimPopupMenus(SimLoop& loop, SimUi& ui) : loop_(loop), ui_(ui) {}

  int trackPopupMenu(const std::vector<std::string>& items) override;

  // The next menus are closed in this order: item `position` chosen (-1:
  // dismissed) after `seconds` of virtual time, during which the nested loop
  // runs. An unscripted menu is dismissed at once.
  void choose(int position, double seconds = 0) { choices_.push_back({position, seconds}); }
  struct Shown {
    std::vector<std::string> items;
    double at = 0;
    int chosen = -1;
  };
  const std::vector<Shown>& shown() const { return shown_; }
  bool open() const { return open_; }
  // The hidden window that owns the menus (0 until the first menu).
  Handle owner() const { return owner_; }

 private:
  struct Choice {
    int position;
    double seconds;
  };
  SimLoop& loop_;
  SimUi& ui_;
  Handle owner_ = 0;
  std::deque<Choice> choices_;
  std::vector<Shown> shown_;
  bool open_ = false;
};

}  // namespace quelby::sim
