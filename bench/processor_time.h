// Another process's processor time, by the system's count (GetProcessTimes)
// and by the Unix kernel's account of a Wine program. Under Wine,
// GetProcessTimes on another process reads far more than the kernel ran the
// process (about ten times as much during a keystroke sequence, against
// /proc/<pid>/stat and schedstat alike), so the benchmarks take the kernel's
// figure where they can.
#pragma once

#include <windows.h>

#include <string>

#include "driver/config.h"
#include "driver/failure.h"
#include "driver/files.h"
#include "driver/window_finder.h"

namespace quelby::e2e {

// Kernel and user time of `process` as GetProcessTimes reports them, in seconds.
inline double cpuSeconds(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) fail(lastError("GetProcessTimes"));
  auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
  };
  return seconds(kernel) + seconds(user);
}

// Under Wine the kernel scheduler's own account of the program's Unix
// process (/proc/<pid>/task/<tid>/schedstat: nanoseconds each thread ran),
// found by its command line, which names this build's quelby.exe. -1 when
// not found.
inline double unixCpuSeconds(const std::string& exePath) {
  if (!underWine()) return -1;
  const std::string exeName = exePath.substr(exePath.find_last_of("\\/") + 1);
  const std::string folder = parentDir(windowsPath(exePath));
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(L"Z:\\proc\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return -1;
  double seconds = -1;
  do {
    const std::string pid = narrow(found.cFileName);
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    auto cmdline = readFile("Z:\\proc\\" + pid + "\\cmdline");
    if (!cmdline || cmdline->find(exeName) == std::string::npos) continue;
    std::string line = *cmdline;
    for (char& c : line)
      if (c == '/') c = '\\';
    if (line.find(folder.substr(2)) == std::string::npos) continue;  // another build's program
    // schedstat's first field: the time the scheduler ran the process's
    // main thread, in nanoseconds; summed over every thread of the process.
    WIN32_FIND_DATAW task;
    HANDLE tasks = ::FindFirstFileW(wide("Z:\\proc\\" + pid + "\\task\\*").c_str(), &task);
    if (tasks == INVALID_HANDLE_VALUE) continue;
    double nanoseconds = 0;
    do {
      const std::string tid = narrow(task.cFileName);
      if (tid.find_first_not_of("0123456789") != std::string::npos) continue;
      auto schedstat = readFile("Z:\\proc\\" + pid + "\\task\\" + tid + "\\schedstat");
      if (schedstat) nanoseconds += std::stod(schedstat->substr(0, schedstat->find(' ')));
    } while (::FindNextFileW(tasks, &task));
    ::FindClose(tasks);
    seconds = nanoseconds * 1e-9;
    break;
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return seconds;
}

}  // namespace quelby::e2e
