// The simulated hotkeys and run-time pop-up menus: registrations that tests
// press as the user would, combinations that another program holds, and
// scripted choices for the menus, each made after some virtual time.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/hotkeys.h"
#include "platform/popup_menu.h"
#include "platform/sim/sim_loop.h"
#include "platform/sim/sim_ui.h"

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

// As on Windows, the program's hidden window takes the activation while a
// menu is open and keeps it when the menu closes.
class SimPopupMenus : public PopupMenus {
 public:
  SimPopupMenus(SimLoop& loop, SimUi& desktop) : loop_(loop), desktop_(desktop) {}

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
  SimUi& desktop_;
  Handle owner_ = 0;
  std::deque<Choice> choices_;
  std::vector<Shown> shown_;
  bool open_ = false;
};

}  // namespace quelby::sim
