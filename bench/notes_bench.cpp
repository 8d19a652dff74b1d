// Benchmark of the notes window's tick on the real window stack (run under
// Wine or Windows): findTopTitle and matchTitle with 20 and with 200
// top-level windows above the matching one (or the numbers given on the
// command line), against the bare walk over the same windows.
//
// The windows above the match are of the two visible kinds the walk passes
// over, in turn: without a border (a pop-up), and with a border but no title
// (a title read each). Hidden windows are not among them: Wine keeps hidden
// windows below the visible ones in the Z order, so none stays above. The matching window's title is the 24th of 24 note
// titles, so every comparison runs. Re-applying the unchanged note view
// makes no window call at all (the window's own retained state skips it),
// so the walk and the match are the whole cost of a tick.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_loop.h"
#include "notes/top_window_finder.h"
#include "platform/win32/win32_codepage.h"
#include "platform/win32/win32_desktop.h"

using namespace quelby;
using quelby::bench::pump;
using quelby::bench::seconds;

namespace {

HWND create(const wchar_t* title, DWORD style) {
  HWND w = CreateWindowExW(0, L"QuelbyNotesBench", title, style, 100, 100, 300, 200, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return w;
}

bool run(int above) {
  const std::string targetTitle = "Bench target window";
  NoteList notes;
  for (int i = 0; i < 23; ++i) notes.push_back({"Some other window " + std::to_string(i), "a note"});
  notes.push_back({targetTitle, "a note"});

  // The notes window itself: never taken by the walk.
  HWND own = create(L"Navigation Notes", WS_OVERLAPPEDWINDOW);
  HWND target = create(L"Bench target window", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  std::vector<HWND> windows{own, target};
  for (int i = 0; i < above; ++i) {
    if (i % 2 == 0)
      windows.push_back(create(L"Borderless pop-up", WS_POPUP | WS_VISIBLE));
    else
      windows.push_back(create(L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  }
  pump();

  win32::Win32Desktop desktop;
  win32::Win32CodePage codePage;
  const Handle ownHandle = reinterpret_cast<Handle>(own);
  std::string title = findTopTitle(desktop, codePage, ownHandle);
  const int index = matchTitle(title, notes);
  // Count what lies above the match in the real stack (other programs' windows count too).
  int passed = 0;
  for (HWND w = GetWindow(own, GW_HWNDFIRST); w && w != target; w = GetWindow(w, GW_HWNDNEXT)) ++passed;
  bool ok = title == targetTitle && index == 24;

  // The floors, over the same windows: the bare walk from the first window
  // down to the match (GetWindow only), and the walk reading each window's
  // style as well. Each round times all three in turn, so that they share
  // whatever else the machine is doing.
  const int kWarmUp = 50, kRuns = 2000;
  std::vector<double> times, walks, styledWalks;
  times.reserve(kRuns);
  walks.reserve(kRuns);
  styledWalks.reserve(kRuns);
  volatile LONG sink = 0;
  for (int i = 0; i < kWarmUp + kRuns; ++i) {
    double start = seconds();
    for (HWND w = GetWindow(own, GW_HWNDFIRST); w && w != target; w = GetWindow(w, GW_HWNDNEXT)) {
    }
    const double walked = seconds() - start;
    start = seconds();
    for (HWND w = GetWindow(own, GW_HWNDFIRST); w && w != target; w = GetWindow(w, GW_HWNDNEXT))
      sink = sink + GetWindowLongA(w, GWL_STYLE);
    const double styled = seconds() - start;
    start = seconds();
    title = findTopTitle(desktop, codePage, ownHandle);
    const int matched = matchTitle(title, notes);
    const double spent = seconds() - start;
    if (matched != 24) ok = false;
    if (i >= kWarmUp) {
      times.push_back(spent);
      walks.push_back(walked);
      styledWalks.push_back(styled);
    }
  }
  std::sort(walks.begin(), walks.end());
  std::sort(styledWalks.begin(), styledWalks.end());
  const double bare = walks[walks.size() / 2], styled = styledWalks[styledWalks.size() / 2];

  std::sort(times.begin(), times.end());
  double total = 0;
  for (double t : times) total += t;
  std::printf("%3d windows above the match (%d in the walk before it): median %.1f us, mean %.1f us, "
              "99th percentile %.1f us, max %.1f us over %d ticks%s\n",
              above, passed, times[times.size() / 2] * 1e6, total / kRuns * 1e6, times[times.size() * 99 / 100] * 1e6,
              times.back() * 1e6, kRuns, ok ? "" : "  [WRONG RESULT]");
  std::printf("    bare walk to the match: median %.1f us; the walk reading each style: median %.1f us\n", bare * 1e6,
              styled * 1e6);
  std::printf("RESULT notes_tick_us %d %.3f\nRESULT notes_walk_us %d %.3f\nRESULT notes_style_walk_us %d %.3f\n"
              "RESULT notes_passed %d %d\n",
              above, times[times.size() / 2] * 1e6, above, bare * 1e6, above, styled * 1e6, above, passed);
  for (HWND w : windows) DestroyWindow(w);
  pump();
  return ok;
}

}  // namespace

// The numbers of windows above the match come from the command line
// (20 and 200 when none are given).
int main(int argc, char** argv) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"QuelbyNotesBench";
  RegisterClassW(&wc);
  std::printf("notes tick: findTopTitle + matchTitle (24 note titles, match at the 24th)\n");
  bool ok = true;
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::max(0, std::atoi(argv[i])));
  if (counts.empty()) counts = {20, 200};
  for (int above : counts) ok = run(above) && ok;
  return ok ? 0 : 1;
}
