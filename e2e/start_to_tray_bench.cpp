// Measures how long quelby.exe takes from CreateProcess until its tray icon
// shows (the tray window becomes visible) and until its main window shows.
// The first start warms the caches; the warm figures are the later ones.
//
//   wine build/win/e2e/quelby_start_bench.exe [runs]   (bench/start_to_tray.sh)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "driver/config.h"
#include "driver/files.h"
#include "driver/process.h"
#include "driver/tray.h"
#include "driver/wait.h"
#include "driver/window_finder.h"

namespace {

using namespace quelby::e2e;

// Both times are in seconds from the app's start. 0 means not seen yet, and startOnce polls until
// neither is 0.
struct Sample {
  double tray = 0;
  double window = 0;
};

// Times one whole start and closes the program again, so that the next call begins from the same
// state.
Sample startOnce(const ScratchDir& scratch) {
  // The tray check below is not tied to a process, so an icon window still showing from the run
  // before would be counted as this run's.
  waitTrayShown(false);
  AppProcess app(quelbyExe(), scratch.path());
  Sample sample;
  const double start = app.startedAt();
  while (sample.tray == 0 || sample.window == 0) {
    if (sample.tray == 0 && visibleTrayWindow()) sample.tray = now() - start;
    if (sample.window == 0 && findTopWindow("Quelby - Utility for Windows ", app.pid())) sample.window = now() - start;
    if (now() - start > 20) fail("quelby.exe showed neither its icon nor its window within 20 s");
    if (!app.running()) fail("quelby.exe ended during start");
    // The pause limits how finely the times are measured, to about 1 ms at best.
    pause(0.001);
  }
  if (!app.stop()) fail("quelby.exe did not end when its window was closed");
  return sample;
}

// Sorts its own copy, so the caller's order is kept. The list must not be empty. The default 10
// runs give 9 warm values, and 9 / 2 = 4 picks the fifth, the true median; an even count takes the
// upper of the middle two.
void report(const char* what, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::printf("%-22s warm: min %6.1f ms  median %6.1f ms  max %6.1f ms\n", what, values.front() * 1000,
              values[values.size() / 2] * 1000, values.back() * 1000);
}

}  // namespace

int main(int argc, char** argv) {
  // At least two runs, since the first is reported apart and report needs a warm value. Text that
  // is no number becomes 0 and so 2.
  const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;
  try {
    ScratchDir scratch("start_to_tray");
    const Sample first = startOnce(scratch);
    std::printf("first start: tray icon %.1f ms, main window %.1f ms\n", first.tray * 1000, first.window * 1000);
    std::vector<double> tray, window;
    for (int i = 1; i < runs; ++i) {
      const Sample s = startOnce(scratch);
      tray.push_back(s.tray);
      window.push_back(s.window);
    }
    report("start to tray icon", tray);
    report("start to main window", window);
    std::fflush(stdout);
    return 0;
  } catch (const Failure& failure) {
    std::fprintf(stderr, "start_to_tray: %s\n", failure.what());
    return 1;
  }
}
