// The floor of the start figures: the least a program does to show what
// quelby.exe shows at start, in the fewest calls. One window with one
// control, and one tray icon added before the window shows, as quelby.exe
// adds its icon; built the same way (static, GUI subsystem, the same
// manifest, the same icon). It ends when its window is closed.
#include <windows.h>
#include <shellapi.h>

namespace {

constexpr UINT kTrayCallback = WM_APP + 1;
NOTIFYICONDATAW trayIcon{};

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_CLOSE:
      Shell_NotifyIconW(NIM_DELETE, &trayIcon);
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wp, lp);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, L"icon.main");
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"QuelbyStartFloor";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"Quelby start floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 480, 280, nullptr, nullptr, instance, nullptr);
  CreateWindowExW(0, L"BUTTON", L"Zoom", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 8, 8, 57, 57, window, nullptr,
                  instance, nullptr);
  trayIcon.cbSize = sizeof trayIcon;
  trayIcon.hWnd = window;
  trayIcon.uID = 1;
  trayIcon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  trayIcon.uCallbackMessage = kTrayCallback;
  trayIcon.hIcon = wc.hIcon;
  lstrcpyW(trayIcon.szTip, L"Quelby");
  Shell_NotifyIconW(NIM_ADD, &trayIcon);
  ShowWindow(window, show);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
