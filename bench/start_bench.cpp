// Start of quelby.exe to its tray icon (the tray window becomes visible) and
// to its main window, against the start floor (quelby_start_floor.exe: one
// window, one control, one tray icon, the same manifest and subsystem) and
// against a program that starts and ends at once (quelby_bench_empty.exe:
// what starting any program costs). The programs start in turn, so the
// machine's load falls on each alike. The first start of each warms the
// caches; the figures are the later ones.
//
//   wine build/win/bench/quelby_start_bench.exe [runs]   (bench/start_to_tray.sh)
//
// Every figure is printed as a "RESULT <name> <value>" line (a median), after
// a readable line of the single runs.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_results.h"
#include "driver/config.h"
#include "driver/files.h"
#include "driver/process.h"
#include "driver/tray.h"
#include "driver/wait.h"
#include "driver/window_finder.h"

namespace {

using namespace quelby::e2e;

struct Sample {
  double tray = 0;
  double window = 0;
};

// CreateProcess until the tray window shows the program's icon and until the
// program's window with `caption` exists; then the program is closed.
Sample startOnce(const std::string& exe, const std::string& caption, const ScratchDir& scratch) {
  waitTrayShown(false);
  AppProcess app(exe, scratch.path());
  Sample sample;
  const double start = app.startedAt();
  while (sample.tray == 0 || sample.window == 0) {
    if (sample.tray == 0 && visibleTrayWindow()) sample.tray = now() - start;
    if (sample.window == 0 && findTopWindow(caption, app.pid())) sample.window = now() - start;
    if (now() - start > 20) fail(exe + " showed neither its icon nor its window within 20 s");
    if (!app.running()) fail(exe + " ended during start");
    pause(0.001);
  }
  if (!app.stop()) fail(exe + " did not end when its window was closed");
  return sample;
}

// CreateProcess until the empty program has ended, in seconds.
double startEmptyOnce(const std::string& exe, const ScratchDir& scratch) {
  AppProcess app(exe, scratch.path());
  if (!app.waitExit(20)) fail(exe + " did not end within 20 s");
  return now() - app.startedAt();
}

// A program of this build next to this one.
std::string besideThis(const std::string& name) {
  wchar_t path[MAX_PATH];
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) fail(lastError("GetModuleFileName"));
  const std::string self = narrow(std::wstring(path, n));
  return self.substr(0, self.find_last_of("\\/") + 1) + name;
}

void report(const char* what, const char* name, const std::vector<double>& seconds) {
  std::printf("%-34s warm (ms):", what);
  for (double s : seconds) std::printf(" %.1f", s * 1000);
  std::printf("\n");
  quelby::bench::result(name, quelby::bench::median(seconds) * 1000);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 11;
  try {
    ScratchDir scratch("start_bench");
    const std::string floorExe = besideThis("quelby_start_floor.exe");
    const std::string emptyExe = besideThis("quelby_bench_empty.exe");
    const char* const kFloorCaption = "Quelby start floor";
    const char* const kMainCaption = "Quelby - Utility for Windows ";
    const Sample first = startOnce(quelbyExe(), kMainCaption, scratch);
    std::printf("first start: tray icon %.1f ms, main window %.1f ms\n", first.tray * 1000, first.window * 1000);
    startOnce(floorExe, kFloorCaption, scratch);
    startEmptyOnce(emptyExe, scratch);
    std::vector<double> tray, window, floorTray, floorWindow, empty;
    for (int i = 1; i < runs; ++i) {
      const Sample program = startOnce(quelbyExe(), kMainCaption, scratch);
      tray.push_back(program.tray);
      window.push_back(program.window);
      const Sample floor = startOnce(floorExe, kFloorCaption, scratch);
      floorTray.push_back(floor.tray);
      floorWindow.push_back(floor.window);
      empty.push_back(startEmptyOnce(emptyExe, scratch));
    }
    report("start to tray icon", "start_tray_ms", tray);
    report("start to main window", "start_window_ms", window);
    report("floor: start to tray icon", "floor_tray_ms", floorTray);
    report("floor: start to its window", "floor_window_ms", floorWindow);
    report("empty program: start to end", "empty_start_ms", empty);
    std::fflush(stdout);
    return 0;
  } catch (const Failure& failure) {
    std::fprintf(stderr, "start bench: %s\n", failure.what());
    return 1;
  }
}
