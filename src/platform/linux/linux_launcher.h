// Starting another program on Linux: the command line is split into its
// items by the rules Windows programs read their command lines with (a
// quoted item is one argument, spaces and all), and the first item is run
// directly with posix_spawnp: no shell comes in between, so nothing in an
// address can change what runs.
#pragma once

#include <string>
#include <vector>

#include "platform/launcher.h"

namespace quelby {

// The items of `commandLine`: whitespace separates them outside quotes; 2n
// backslashes before a quote give n backslashes and the quote opens or
// closes a quoted part, 2n+1 give n and a literal quote; other backslashes
// stand as they are.
std::vector<std::string> splitCommandLine(const std::string& commandLine);

class LinuxLauncher : public Launcher {
 public:
  bool startProcess(const std::string& commandLine, LaunchError& error) override;
};

}  // namespace quelby
