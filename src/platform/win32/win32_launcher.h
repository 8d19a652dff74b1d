// Starting a command line as a new process with CreateProcessW.
#pragma once

#include "platform/launcher.h"

namespace quelby::win32 {

class Win32Launcher : public Launcher {
 public:
  bool startProcess(const std::string& commandLine, LaunchError& error) override;
};

}  // namespace quelby::win32
