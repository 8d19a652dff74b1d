// The password typer's keystroke sequence in the real quelby.exe: how much
// processor time the program uses during one whole sequence, as a share of
// the sequence's wall time, how long each of its three pauses lasts as the
// receiving window sees it, and how long a 40-character password takes to
// type (one injection per character, each handled before the next). Run
// under Wine by bench/password_cpu.sh.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "driver/config.h"
#include "driver/files.h"
#include "driver/process.h"
#include "password_steps.h"
#include "unix_cpu.h"

using namespace quelby::e2e;

namespace {

double cpuSeconds(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) fail(lastError("GetProcessTimes"));
  auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
  };
  return seconds(kernel) + seconds(user);
}

struct Run {
  double wall, cpu, unixCpu, pause1, pause2, pause3, typing;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  try {
    ScratchDir scratch("PasswordBench");
    AppProcess app(quelbyExe(), scratch.path());
    FormMap main = FormMap::wait("frmMain", app.pid());
    TargetWindow target("Bench Target");
    target.activate();
    main.click("cmdTool", 1);
    FormMap pass = FormMap::wait("PasswordWindow", app.pid());
    const std::string password = "Bench-Password-1234-abcdefghij-KLMNOPQRS";  // 40 characters
    addEntry(pass, app.pid(), 0, "Bench", "bench.user", password, [] {});
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, app.pid());
    if (!process) fail(lastError("OpenProcess"));

    {
      // The program at rest for as long as a sequence takes, for comparison.
      prepareClick(target, pass);
      pause(0.5);
      const double cpu0 = cpuSeconds(process);
      const double unix0 = unixCpuSeconds(quelbyExe());
      const double t0 = now();
      pause(3.1);
      std::printf("idle: %.1f ms of processor time (kernel %.1f ms) in %.3f s\n", (cpuSeconds(process) - cpu0) * 1000,
                  (unixCpuSeconds(quelbyExe()) - unix0) * 1000, now() - t0);
    }
    std::vector<Run> results;
    // "cpu": GetProcessTimes as the system reports it; "kernel": the Unix
    // kernel's account of the same process under Wine (-1 elsewhere).
    std::printf("run  wall s  cpu ms  cpu share  kernel ms  kernel share  pause1 s  pause2 s  pause3 s  "
                "40 chars ms\n");
    for (int r = 0; r < runs; ++r) {
      prepareClick(target, pass);
      pause(0.5);  // let the program settle after being brought up
      const double cpu0 = cpuSeconds(process);
      const double unix0 = unixCpuSeconds(quelbyExe());
      const double t0 = now();
      pass.click("cmdNavi", 0);
      waitForEnter(target, app.pid());
      // The sequence ends when the Enter has been handled; the program then
      // only waits for the receiver's answer, which the wait below covers.
      pause(0.05);
      const double cpu1 = cpuSeconds(process);
      const double unix1 = unixCpuSeconds(quelbyExe());
      const double t1 = now();
      double firstChar = 0, tab = 0, firstPassword = 0, lastPassword = 0, enter = 0;
      for (const KeyEvent& e : target.events()) {
        if (e.kind == KeyEvent::Char && firstChar == 0) firstChar = e.time;
        if (e.kind == KeyEvent::KeyDown && e.code == VK_TAB) tab = e.time;
        if (e.kind == KeyEvent::Char && tab != 0 && e.code != '\t' && firstPassword == 0) firstPassword = e.time;
        if (e.kind == KeyEvent::Char && tab != 0 && e.code == static_cast<unsigned>(password.back())) lastPassword = e.time;
        if (e.kind == KeyEvent::KeyDown && e.code == VK_RETURN) enter = e.time;
      }
      if (target.typed() != "bench.user\t" + password + "\r") fail("the target received: " + target.typed());
      const Run run{t1 - t0, cpu1 - cpu0, unix0 < 0 ? -1 : unix1 - unix0, firstChar - t0, firstPassword - tab,
                    enter - lastPassword, lastPassword - firstPassword};
      results.push_back(run);
      std::printf("%3d  %6.3f  %6.1f  %8.2f%%  %9.1f  %11.2f%%  %8.3f  %8.3f  %8.3f  %11.1f\n", r + 1, run.wall,
                  run.cpu * 1000, 100 * run.cpu / run.wall, run.unixCpu * 1000, 100 * run.unixCpu / run.wall,
                  run.pause1, run.pause2, run.pause3, run.typing * 1000);
    }
    double worstShare = 0, worstKernelShare = 0, minPause = 1e9, maxPause = 0, cpuSum = 0, kernelSum = 0, wallSum = 0;
    double minTyping = 1e9, maxTyping = 0;
    for (const Run& run : results) {
      worstShare = std::max(worstShare, run.cpu / run.wall);
      worstKernelShare = std::max(worstKernelShare, run.unixCpu / run.wall);
      cpuSum += run.cpu;
      kernelSum += run.unixCpu;
      wallSum += run.wall;
      minTyping = std::min(minTyping, run.typing);
      maxTyping = std::max(maxTyping, run.typing);
      for (double p : {run.pause1, run.pause2, run.pause3}) {
        minPause = std::min(minPause, p);
        maxPause = std::max(maxPause, p);
      }
    }
    std::printf("cpu share: mean %.2f%%, worst %.2f%% (GetProcessTimes); kernel: mean %.2f%%, worst %.2f%% "
                "(target < 2%%)\n",
                100 * cpuSum / wallSum, 100 * worstShare, 100 * kernelSum / wallSum, 100 * worstKernelShare);
    std::printf("pauses %.3f .. %.3f s (target 1.00 .. 1.05 s)\n", minPause, maxPause);
    std::printf("40-character password: %.1f .. %.1f ms from its first character to its last\n", minTyping * 1000,
                maxTyping * 1000);
    ::CloseHandle(process);
    app.stop();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "password bench: %s\n", e.what());
    return 1;
  }
}
