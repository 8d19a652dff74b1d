// The program's entry on Windows: the platform, the application, the loop.
#include <windows.h>

#include <exception>

#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_single_copy.h"
#include "platform/win32/win32_text.h"
#include "shell/app.h"
#include "shell/main_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // The manifest declares system DPI awareness; this covers a build without it.
  SetProcessDPIAware();
  // A copy already running on this folder's lists comes to the front instead.
  quelby::win32::SingleCopy copy;
  if (copy.anotherCopyRuns()) {
    copy.showRunningCopy();
    return 0;
  }
  try {
    quelby::win32::Win32Platform platform(instance);
    quelby::App app(platform.services);
    app.start();
    copy.publish(quelby::win32::toHwnd(app.mainWindow().form().controlHandle("picNotifier")));
    platform.loop().run();
  } catch (const std::exception& e) {
    MessageBoxW(nullptr, quelby::win32::widen(e.what()).c_str(), L"Quelby", MB_OK | MB_ICONERROR);
    return 1;
  }
  return 0;
}
