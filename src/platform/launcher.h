// Starting another program.
#pragma once

#include <cstdint>
#include <string>

namespace quelby {

// Why a start failed: the system's error number and its message text.
struct LaunchError {
  std::uint32_t number = 0;
  std::string message;
};

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Starts `commandLine` (UTF-8) as a new process, directly and without a
  // command interpreter: the program is the line's first item, as
  // CreateProcessW takes it. Its window is shown normally and gets the focus
  // (STARTF_USESHOWWINDOW, SW_SHOWNORMAL). Returns at once, without waiting
  // for the process. On failure returns false and fills `error`.
  virtual bool startProcess(const std::string& commandLine, LaunchError& error) = 0;
};

}  // namespace quelby
