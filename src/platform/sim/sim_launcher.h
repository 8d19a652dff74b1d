// The simulated process launcher: a log of every line started, with its
// virtual time, and a failure the test can choose.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/launcher.h"
#include "platform/sim/sim_loop.h"

namespace quelby::sim {

class SimLauncher : public Launcher {
 public:
  explicit SimLauncher(SimLoop& loop) : loop_(loop) {}

  bool startProcess(const std::string& commandLine, LaunchError& error) override;

  struct Start {
    std::string line;
    double at = 0;
    bool started = false;
  };
  // Every call, started or not.
  const std::vector<Start>& starts() const { return starts_; }
  // While set, every start fails with this error.
  std::optional<LaunchError> failWith;

 private:
  SimLoop& loop_;
  std::vector<Start> starts_;
};

}  // namespace quelby::sim
