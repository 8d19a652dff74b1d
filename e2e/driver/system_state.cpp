#include "driver/system_state.h"

#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "driver/failure.h"
#include "driver/wait.h"
#include "platform/clipboard.h"
#include "platform/win32/win32_gdi.h"

namespace quelby::e2e {

namespace {

// "window 0x1234 (class "X", title "Y") of thread 5, process 6 (C:\\...\\a.exe)"
// for `window`, or `none` for 0.
std::string describeWindow(HWND window, const char* none) {
  if (!window) return none;
  wchar_t className[128] = {}, title[128] = {};
  ::GetClassNameW(window, className, 128);
  // The title as stored, without a message that a busy holder would keep waiting.
  ::InternalGetWindowText(window, title, 128);
  DWORD pid = 0;
  const DWORD thread = ::GetWindowThreadProcessId(window, &pid);
  std::string image = "image unknown";
  if (HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (::QueryFullProcessImageNameW(process, 0, path, &size)) image = narrow(path);
    ::CloseHandle(process);
  }
  char handle[32];
  std::snprintf(handle, sizeof handle, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
  return std::string("window ") + handle + " (class \"" + narrow(className) + "\", title \"" + narrow(title) + "\") of thread " +
         std::to_string(thread) + ", process " + std::to_string(pid) + (pid == ::GetCurrentProcessId() ? " (this one)" : "") + " (" +
         image + ")";
}

// "explorer.exe 68, quelby.exe 412, ..." for every running process but this
// one: with no window to name, the holder is among them.
std::string otherProcesses() {
  std::string list;
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return "unknown";
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == ::GetCurrentProcessId()) continue;
    list += (list.empty() ? "" : ", ") + narrow(entry.szExeFile) + " " + std::to_string(entry.th32ProcessID);
  }
  ::CloseHandle(snapshot);
  return list;
}

// Whether this process's window station handle, through which every process
// reaches the clipboard, still names a window station: when the handle is
// closed, opening the clipboard fails with ERROR_INVALID_HANDLE though nobody
// holds it.
std::string windowStationState() {
  HWINSTA station = ::GetProcessWindowStation();
  wchar_t name[64] = {};
  char handle[32];
  std::snprintf(handle, sizeof handle, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(station)));
  if (station && ::GetUserObjectInformationW(station, UOI_NAME, name, sizeof name, nullptr))
    return std::string("window station ") + handle + " \"" + narrow(name) + "\"";
  return std::string("window station handle ") + handle + " no longer valid (" + lastError("GetUserObjectInformation") + ")";
}

// The clipboard open for this process (no owner window) while this lives.
// Another process may hold it for a moment, so opening is retried; every
// hold seen is reported with its holder, and a hold that outlasts the wait
// fails the step naming it.
class HeldClipboard {
 public:
  HeldClipboard() {
    if (session_.open(0)) return;
    const DWORD error = ::GetLastError();
    const double start = now();
    std::printf("[ clipboard ] cannot open the clipboard (error %lu): %s\n", static_cast<unsigned long>(error), clipboardHolder().c_str());
    std::fflush(stdout);
    try {
      waitFor("the clipboard to open", [this] { return session_.open(0); }, 10.0);
    } catch (const Failure& failure) {
      fail(std::string(failure.what()) + "; it is held " + clipboardHolder());
    }
    std::printf("[ clipboard ] opened it after %s s\n", formatSeconds(now() - start).c_str());
    std::fflush(stdout);
  }

 private:
  win32::Win32Clipboard clipboard_;
  ClipboardSession session_{clipboard_};
};

}  // namespace

std::string clipboardHolder() {
  HWND open = ::GetOpenClipboardWindow();
  return windowStationState() + "; open by " + describeWindow(open, "no window (opened without one, or no longer open)") + "; contents owned by " +
         describeWindow(::GetClipboardOwner(), "no window") + (open ? "" : "; other processes: " + otherProcesses());
}

std::vector<unsigned> clipboardFormats() {
  HeldClipboard held;
  std::vector<unsigned> formats;
  for (UINT f = ::EnumClipboardFormats(0); f != 0; f = ::EnumClipboardFormats(f)) formats.push_back(f);
  return formats;
}

std::optional<BitmapSize> clipboardBitmapSize() {
  HeldClipboard held;
  HANDLE data = ::GetClipboardData(CF_BITMAP);
  if (!data) return std::nullopt;
  BITMAP bitmap{};
  if (!::GetObjectW(data, sizeof bitmap, &bitmap)) return std::nullopt;
  return BitmapSize{bitmap.bmWidth, bitmap.bmHeight};
}

std::optional<std::string> clipboardText() {
  HeldClipboard held;
  HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
  if (!data) return std::nullopt;
  const auto* text = static_cast<const wchar_t*>(::GlobalLock(data));
  if (!text) return std::nullopt;
  std::string out = narrow(text);
  ::GlobalUnlock(data);
  return out;
}

std::optional<std::string> clipboardAnsiText() {
  HeldClipboard held;
  HANDLE data = ::GetClipboardData(CF_TEXT);
  if (!data) return std::nullopt;
  const auto* text = static_cast<const char*>(::GlobalLock(data));
  if (!text) return std::nullopt;
  std::string out = text;
  ::GlobalUnlock(data);
  return out;
}

void setClipboardText(const std::string& text) {
  const std::wstring units = wide(text);
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (units.size() + 1) * sizeof(wchar_t));
  if (!memory) fail(lastError("GlobalAlloc"));
  std::memcpy(::GlobalLock(memory), units.c_str(), (units.size() + 1) * sizeof(wchar_t));
  ::GlobalUnlock(memory);
  HeldClipboard held;
  ::EmptyClipboard();
  if (!::SetClipboardData(CF_UNICODETEXT, memory)) {
    ::GlobalFree(memory);
    fail(lastError("SetClipboardData"));
  }
}

std::uint32_t clipboardSequence() { return ::GetClipboardSequenceNumber(); }

int countOwnGdiObjects() {
  int count = 0;
  for (std::uintptr_t value = 1; value <= 0xFFFF; ++value)
    if (::GetObjectType(reinterpret_cast<HGDIOBJ>(value)) != 0) ++count;
  return count;
}

}  // namespace quelby::e2e
