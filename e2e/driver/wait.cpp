/*
 * Sleeps against a monotonic deadline while still dispatching this thread's messages, so windows
 * owned by the waiting thread keep answering.
 */
#include "driver/wait.h"

#include <windows.h>

#include <cstdio>

namespace quelby::e2e {

void pumpMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string formatSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

void pause(double seconds) {
  const double deadline = now() + seconds;
  for (;;) {
    pumpMessages();
    // The wait below adds 1 ms: 0.4 ms left truncates to 0, which would spin instead of sleeping.
    const double left = deadline - now();
    if (left <= 0) return;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left * 1000) + 1, QS_ALLINPUT);
  }
}

}  // namespace quelby::e2e
