// The simulated notification area and task list.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/shell.h"

namespace quelby::sim {

class SimUi;

class SimShell : public Shell {
 public:
  explicit SimShell(SimUi& ui) : ui_(ui) {}

  bool notifyIcon(std::uint32_t message, const NotifyRec& rec) override;
  void setTaskVisible(bool visible) override { taskVisible_ = visible; }

  struct Call {
    std::uint32_t message;
    NotifyRec rec;
  };
  const std::vector<Call>& calls() const { return calls_; }
  bool hasIcon(std::uint32_t hWnd, std::uint32_t uID) const { return icons_.count({hWnd, uID}) != 0; }
  int iconCount() const { return static_cast<int>(icons_.size()); }
  const NotifyRec* icon() const { return icons_.empty() ? nullptr : &icons_.begin()->second; }
  bool taskVisible() const { return taskVisible_; }
  // The next notifyIcon calls fail.
  bool failCalls = false;
  // Runs at the start of every notifyIcon call, to look at the program then.
  std::function<void(std::uint32_t message)> onNotifyIcon;

  // A mouse event over icon 1 (any window): the icon's callback message reaches
  // the icon's window with `mouseMessage` in the low word of lParam.
  bool mouseEvent(std::uint32_t mouseMessage);
  // The shell restarts: every icon is gone and each window hears TaskbarCreated.
  void restart();

 private:
  SimUi& ui_;
  std::vector<Call> calls_;
  std::map<std::pair<std::uint32_t, std::uint32_t>, NotifyRec> icons_;
  bool taskVisible_ = true;
};

}  // namespace quelby::sim
