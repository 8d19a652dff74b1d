/*
 * Logs each start with its time and outcome, and fails while failWith is set.
 */
#include "platform/sim/sim_launcher.h"

namespace quelby::sim {

bool SimLauncher::startProcess(const std::string& commandLine, LaunchError& error) {
  const bool ok = !failWith.has_value();
  starts_.push_back({commandLine, loop_.now(), ok});
  if (!ok) error = *failWith;
  return ok;
}

}  // namespace quelby::sim
