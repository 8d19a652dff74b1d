// A program under test (quelby.exe), started in a working folder of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quelby::e2e {

class AppProcess {
 public:
  // Starts `exe` with `workDir` as its current directory, its window shown
  // normally, as the shell starts a program. Throws when it cannot start.
  AppProcess(const std::string& exe, const std::string& workDir);
  // Stops the program if it still runs.
  ~AppProcess();
  AppProcess(const AppProcess&) = delete;
  AppProcess& operator=(const AppProcess&) = delete;

  std::uint32_t pid() const { return pid_; }
  bool running() const;
  // Waits up to `seconds` for the program to end; its exit code, or nothing
  // when it still runs.
  std::optional<std::uint32_t> waitExit(double seconds);
  // Asks every top-level window of the program to close (as the title-bar
  // close button does), waits up to `seconds`, then ends the process by
  // force as a last resort. Returns true when it ended without force.
  bool stop(double seconds = 3.0);
  // Seconds from just before CreateProcess.
  double startedAt() const { return startedAt_; }

 private:
  void* process_ = nullptr;
  std::uint32_t pid_ = 0;
  double startedAt_ = 0;
};

}  // namespace quelby::e2e
