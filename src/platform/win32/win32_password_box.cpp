#include "platform/win32/win32_password_box.h"

#include <commctrl.h>

#include <string>

namespace quelby::win32 {

namespace {

constexpr wchar_t kPasswordMask = L'*';
constexpr UINT_PTR kPasswordSubclassId = 1;

// Overwrites the box's text and its undo buffer where they lie, before the
// text is replaced or the box destroyed: the edit control frees or shortens
// its buffers without clearing them. The first replacement writes over the
// text in place and moves the old text into the undo buffer; the second
// writes over the undo buffer, which is then emptied.
void overwriteText(HWND hwnd) {
  const auto length = static_cast<std::size_t>(DefSubclassProc(hwnd, WM_GETTEXTLENGTH, 0, 0));
  if (length > 0) {
    const std::wstring filler(length, kPasswordMask);
    for (int pass = 0; pass < 2; ++pass) {
      DefSubclassProc(hwnd, EM_SETSEL, 0, -1);
      DefSubclassProc(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(filler.c_str()));
    }
  }
  DefSubclassProc(hwnd, EM_EMPTYUNDOBUFFER, 0, 0);
}

LRESULT CALLBACK passwordProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  // Set only for the length of the owner's own GetWindowTextW call, during
  // which no message of another thread can arrive.
  const bool ownerReads = *reinterpret_cast<const bool*>(ref);
  switch (msg) {
    case WM_GETTEXT:
      if (!ownerReads) {
        if (wp > 0 && lp) reinterpret_cast<wchar_t*>(lp)[0] = L'\0';
        return 0;
      }
      break;
    case WM_GETTEXTLENGTH:
      // The length alone tells how long the password is.
      if (!ownerReads) return 0;
      break;
    case EM_GETLINE:
      // No line is copied: the program reads the text with WM_GETTEXT only.
      return 0;
    case WM_COPY:
    case WM_CUT:
      // As on Windows: nothing reaches the clipboard, and a cut removes nothing.
      return 0;
    case EM_SETPASSWORDCHAR:
      // The mask was set before the guard; nobody changes or removes it.
      return 0;
    case EM_GETHANDLE:
      // The memory that holds the text in clear.
      return 0;
    case WM_SETTEXT: {
      overwriteText(hwnd);
      const LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
      DefSubclassProc(hwnd, EM_EMPTYUNDOBUFFER, 0, 0);
      return result;
    }
    case WM_DESTROY:
      overwriteText(hwnd);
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
  SendMessageW(box, EM_SETPASSWORDCHAR, kPasswordMask, 0);
  SetWindowSubclass(box, passwordProc, kPasswordSubclassId, reinterpret_cast<DWORD_PTR>(&ownerReads));
}

}  // namespace quelby::win32
