#include "platform/win32/win32_password_box.h"

#include <commctrl.h>

namespace quelby::win32 {

namespace {

constexpr wchar_t kPasswordMask = L'*';
constexpr UINT_PTR kPasswordSubclassId = 1;

// The edit part of a password box answers requests for its text only while
// its owner reads it: another process (or any other code) that sends
// WM_GETTEXT gets the empty text.
LRESULT CALLBACK passwordProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  const bool ownerReads = *reinterpret_cast<const bool*>(ref);
  switch (msg) {
    case WM_GETTEXT:
      if (!ownerReads) {
        if (wp > 0 && lp) reinterpret_cast<wchar_t*>(lp)[0] = L'\0';
        return 0;
      }
      break;
    case WM_GETTEXTLENGTH:
    case EM_GETLINE:
      if (!ownerReads) return 0;
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, passwordProc, kPasswordSubclassId);
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

void guardPasswordBox(HWND box, const bool& ownerReads) {
  SetWindowSubclass(box, passwordProc, kPasswordSubclassId, reinterpret_cast<DWORD_PTR>(&ownerReads));
  SendMessageW(box, EM_SETPASSWORDCHAR, kPasswordMask, 0);
}

}  // namespace quelby::win32
