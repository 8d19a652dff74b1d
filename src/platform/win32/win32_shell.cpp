#include "platform/win32/win32_shell.h"

#include <shellapi.h>

#include <cstring>

#include "platform/win32/win32_gaps.h"

namespace quelby::win32 {

namespace {

// Window and icon handles carry 32 significant bits; the system sign-extends
// them to the full width.
template <typename H>
H widenHandle(std::uint32_t value) {
  return reinterpret_cast<H>(static_cast<INT_PTR>(static_cast<std::int32_t>(value)));
}

}  // namespace

bool Win32Shell::notifyIcon(std::uint32_t message, const NotifyRec& rec) {
  // The program's record has the 32-bit layout; the native one has
  // pointer-sized handles. The first-version layout (up to szTip[64]) is what
  // the record describes, so that is the size the call is told.
  NOTIFYICONDATAA nid{};
  nid.cbSize = NOTIFYICONDATAA_V1_SIZE;
  nid.hWnd = widenHandle<HWND>(rec.hWnd);
  nid.uID = rec.uID;
  nid.uFlags = rec.uFlags;
  nid.uCallbackMessage = rec.uCallbackMessage;
  nid.hIcon = widenHandle<HICON>(rec.hIcon);
  static_assert(sizeof nid.szTip >= sizeof rec.szTip);
  std::memcpy(nid.szTip, rec.szTip, sizeof rec.szTip);
  nid.szTip[sizeof rec.szTip - 1] = '\0';
  pendingAdd_.join();
  // With no thread to spare, the add waits for the tray here.
  if (message == NIM_ADD && pendingAdd_.start([nid]() mutable { Shell_NotifyIconA(NIM_ADD, &nid); })) return true;
  return Shell_NotifyIconA(static_cast<DWORD>(message), &nid) != FALSE;
}

void Win32Shell::setTaskVisible(bool visible) {
  taskVisible_ = visible;
  if (!appWindow_) return;
  // The application window never shows; as a tool window with no title it is
  // not listed by task switchers that look at hidden owners. Forms that must
  // stay out of the taskbar are owned by it, so they have no button either.
  LONG_PTR ex = GetWindowLongPtrW(appWindow_, GWL_EXSTYLE);
  if (visible)
    ex = (ex & ~static_cast<LONG_PTR>(WS_EX_TOOLWINDOW)) | WS_EX_APPWINDOW;
  else
    ex = (ex & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW)) | WS_EX_TOOLWINDOW;
  SetWindowLongPtrW(appWindow_, GWL_EXSTYLE, ex);
  SetWindowTextW(appWindow_, visible ? L"Quelby" : L"");
}

}  // namespace quelby::win32
