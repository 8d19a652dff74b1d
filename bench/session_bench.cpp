// Measurements of the real quelby.exe from a driver process (run under Wine
// by bench/run.sh):
//
//   - working set and private bytes after start and after one use of each
//     tool (password typer, zoom, notes): the working set from
//     GetProcessMemoryInfo, the private bytes as the committed private
//     memory of the process's address space (VirtualQueryEx; Wine's
//     PrivateUsage reads 0 for another process);
//   - the processor share while the main window alone and then the notes
//     window run idle (GetProcessTimes, and under Wine the Unix kernel's
//     account too, processor_time.h).
//
//   quelby_bench_session.exe [runs] [idle seconds]
//
// Every figure is printed as a "RESULT <name> <value>" line (a median over
// the runs), after a readable line of the single runs.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/config.h"
#include "driver/files.h"
#include "driver/process.h"
#include "driver/tray.h"
#include "bench_results.h"
#include "password_steps.h"
#include "processor_time.h"

using namespace quelby::e2e;
using quelby::bench::median;
using quelby::bench::result;

namespace {

void runs(const std::string& what, const std::vector<double>& values, const char* unit) {
  std::printf("%s:", what.c_str());
  for (double v : values) std::printf(" %.1f", v);
  std::printf(" %s\n", unit);
}

struct Memory {
  double workingSetKb = 0, privateKb = 0;
};

Memory memoryOf(HANDLE process) {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (!::GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters))
    fail(lastError("GetProcessMemoryInfo"));
  double privateBytes = static_cast<double>(counters.PrivateUsage);
  if (privateBytes == 0) {
    privateBytes = 0;
    MEMORY_BASIC_INFORMATION info;
    for (char* at = nullptr; ::VirtualQueryEx(process, at, &info, sizeof info) == sizeof info;
         at = static_cast<char*>(info.BaseAddress) + info.RegionSize) {
      if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) privateBytes += static_cast<double>(info.RegionSize);
      if (info.RegionSize == 0) break;
    }
  }
  return {counters.WorkingSetSize / 1024.0, privateBytes / 1024.0};
}

// The points at which memory is read, in order.
const char* const kStages[] = {"start", "password", "zoom", "notes"};
constexpr int kStageCount = 4;

struct SessionRun {
  double mainIdleKernelShare = -1;  // the main window alone, the kernel's account (-1: not measured)
  double mainIdleShare = -1;        // the same by GetProcessTimes
  Memory memory[kStageCount];
  std::vector<double> idleShares;  // per interval, percent
  double idleShareWhole = 0;       // over the whole idle time, percent
  double idleKernelShare = -1;     // the same by the Unix kernel's account (-1: not under Wine)
};

// One session: start, each tool once, and (when `idleSeconds` > 0) the
// notes window left running idle.
SessionRun session(int number, double idleSeconds) {
  ScratchDir scratch("SessionBench" + std::to_string(number));
  TargetWindow target("Bench Target");
  AppProcess app(quelbyExe(), scratch.path());
  FormMap main = FormMap::wait("frmMain", app.pid());
  waitTrayShown(true);
  HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, app.pid());
  if (!process) fail(lastError("OpenProcess"));
  SessionRun run;
  pause(1.0);  // let the start settle
  run.memory[0] = memoryOf(process);

  // The main window alone, idle, with the user in another program's window:
  // what the program costs while it only waits.
  if (idleSeconds > 0) {
    target.activate();
    pause(0.5);
    const double cpu0 = cpuSeconds(process), wall0 = now(), unix0 = unixCpuSeconds(quelbyExe());
    pause(idleSeconds);
    const double unix1 = unixCpuSeconds(quelbyExe()), wall = now() - wall0;
    run.mainIdleShare = 100 * (cpuSeconds(process) - cpu0) / wall;
    run.mainIdleKernelShare = unix0 < 0 || unix1 < 0 ? -1 : 100 * (unix1 - unix0) / wall;
  }

  // The password typer: one entry saved, then typed once. It comes first:
  // under Wine, the tray's own captioned window can end up between the
  // password window and the target once the zoom has run, and then takes
  // the keys as the window below.
  target.activate();
  main.menu("menuPass");
  FormMap pass = FormMap::wait("PasswordWindow", app.pid());
  addEntry(pass, app.pid(), 0, "Bench", "bench.user", "Bench-Password-1234", [] {});
  prepareClick(target, pass);
  pause(0.5);  // let the program settle after being brought up
  pass.click("cmdNavi", 0);
  try {
    waitFor("Enter in the target", [&] { return hasKeyDown(target, VK_RETURN); }, 10.0);
  } catch (const Failure&) {
    for (HWND w : topWindows(0, true))
      std::fprintf(stderr, "  window %p \"%s\" class %s pid %u%s\n", (void*)w, windowText(w).c_str(),
                   className(w).c_str(), processOf(w), w == ::GetForegroundWindow() ? " (foreground)" : "");
    const MsgBox box = findMessageBox(app.pid());
    fail("the password sequence typed \"" + target.typed() + "\" into the target" +
         (box.window ? ", and the program says: " + box.text : ""));
  }
  pause(0.3);
  run.memory[1] = memoryOf(process);

  // The zoom: a few ticks with the pointer in the middle, then closed.
  ::SetCursorPos(640, 400);
  main.menu("menuZoom");
  FormMap zoom = FormMap::wait("SpotZoom", app.pid());
  pause(1.5);
  ::PostMessageW(zoom.window(), WM_CLOSE, 0, 0);
  waitFor("the zoom window to close", [&] { return !::IsWindow(zoom.window()); }, 5.0);
  pause(0.3);
  run.memory[2] = memoryOf(process);

  // The notes window, its check running with the target on top.
  target.activate();
  main.menu("menuNavi");
  FormMap::wait("NotesWindow", app.pid());
  target.activate();
  pause(2.0);
  run.memory[3] = memoryOf(process);

  if (idleSeconds > 0) {
    const int intervals = std::max(1, static_cast<int>(idleSeconds / 10));
    const double each = idleSeconds / intervals;
    const double cpuStart = cpuSeconds(process), wallStart = now(), unixStart = unixCpuSeconds(quelbyExe());
    for (int i = 0; i < intervals; ++i) {
      const double cpu0 = cpuSeconds(process), t0 = now();
      pause(each);
      run.idleShares.push_back(100 * (cpuSeconds(process) - cpu0) / (now() - t0));
    }
    run.idleShareWhole = 100 * (cpuSeconds(process) - cpuStart) / (now() - wallStart);
    const double unixEnd = unixCpuSeconds(quelbyExe());
    run.idleKernelShare = unixStart < 0 || unixEnd < 0 ? -1 : 100 * (unixEnd - unixStart) / (now() - wallStart);
  }
  ::CloseHandle(process);
  app.stop();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const int runCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const double idleSeconds = argc > 2 ? std::max(0.0, std::atof(argv[2])) : 60.0;
  try {
    std::vector<double> memory[kStageCount][2];
    std::vector<double> idle;
    double idleWhole = 0, idleKernel = -1, mainIdle = -1, mainIdleKernel = -1;
    for (int r = 0; r < runCount; ++r) {
      // The notes window's idle time is measured in the last run only.
      const SessionRun run = session(r, r == runCount - 1 ? idleSeconds : 0);
      for (int s = 0; s < kStageCount; ++s) {
        memory[s][0].push_back(run.memory[s].workingSetKb);
        memory[s][1].push_back(run.memory[s].privateKb);
      }
      if (run.mainIdleShare >= 0) {
        mainIdle = run.mainIdleShare;
        mainIdleKernel = run.mainIdleKernelShare;
      }
      if (!run.idleShares.empty()) {
        idle = run.idleShares;
        idleWhole = run.idleShareWhole;
        idleKernel = run.idleKernelShare;
      }
    }
    for (int s = 0; s < kStageCount; ++s) {
      runs(std::string("working set after ") + kStages[s] + " (KiB)", memory[s][0], "KiB");
      runs(std::string("private bytes after ") + kStages[s] + " (KiB)", memory[s][1], "KiB");
      result(std::string("ws_") + kStages[s] + "_kb", median(memory[s][0]));
      result(std::string("private_") + kStages[s] + "_kb", median(memory[s][1]));
    }
    if (mainIdle >= 0) {
      result("main_idle_share_pct", mainIdle);
      if (mainIdleKernel >= 0) result("main_idle_kernel_share_pct", mainIdleKernel);
    }
    if (!idle.empty()) {
      std::printf("notes idle, processor share per %.0f-s interval:", idleSeconds / idle.size());
      for (double v : idle) std::printf(" %.3f%%", v);
      std::printf("\n");
      result("notes_idle_share_pct", idleWhole);
      result("notes_idle_share_median_pct", median(idle));
      if (idleKernel >= 0) result("notes_idle_kernel_share_pct", idleKernel);
      result("notes_idle_seconds", idleSeconds);
    }
    std::fflush(stdout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "session bench: %s\n", e.what());
    return 1;
  }
}
