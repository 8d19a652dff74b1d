#include "platform/win32/win32_single_copy.h"

#include <cstdint>
#include <vector>

namespace quelby::win32 {

namespace {

// The folder as the system names it: the current folder's full path, with
// short (8.3) names spelled out.
std::wstring currentFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
  if (n >= buffer.size()) {
    buffer.resize(n + 1);
    n = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
  }
  std::wstring folder(buffer.data(), n);
  std::vector<wchar_t> longName(32768);
  const DWORD m = ::GetLongPathNameW(folder.c_str(), longName.data(), static_cast<DWORD>(longName.size()));
  if (m > 0 && m < longName.size()) folder.assign(longName.data(), m);
  return folder;
}

// Polls `done` every 50 ms for up to `seconds`.
template <typename Done>
bool waitUntil(double seconds, Done done) {
  const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
  while (!done()) {
    if (::GetTickCount64() >= end) return false;
    ::Sleep(50);
  }
  return true;
}

}  // namespace

std::wstring singleCopyName(const std::wstring& folder) {
  std::wstring key = folder;
  while (key.size() > 1 && (key.back() == L'\\' || key.back() == L'/')) key.pop_back();
  for (wchar_t& ch : key)
    if (ch == L'/') ch = L'\\';
  if (!key.empty()) ::CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
  // FNV-1a over the UTF-16 units: object names cannot hold a backslash and
  // are limited in length, so the path is named by its hash.
  std::uint64_t hash = 14695981039346656037ull;
  for (wchar_t ch : key) {
    hash ^= static_cast<std::uint16_t>(ch);
    hash *= 1099511628211ull;
  }
  wchar_t hex[17];
  for (int i = 15; i >= 0; --i, hash >>= 4) hex[i] = L"0123456789abcdef"[hash & 15];
  hex[16] = L'\0';
  return std::wstring(L"Local\\Quelby.DataFolder.") + hex;
}

SingleCopy::SingleCopy() {
  const std::wstring name = singleCopyName(currentFolder());
  mapping_ = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG64), name.c_str());
  if (!mapping_) return;  // no claim can be made: the program runs as it did before
  another_ = ::GetLastError() == ERROR_ALREADY_EXISTS;
  shared_ = static_cast<volatile LONG64*>(::MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(LONG64)));
}

SingleCopy::~SingleCopy() {
  if (shared_) ::UnmapViewOfFile(const_cast<LONG64*>(shared_));
  if (mapping_) ::CloseHandle(mapping_);
}

void SingleCopy::publish(HWND notifier) {
  if (shared_) ::InterlockedExchange64(shared_, static_cast<LONG64>(reinterpret_cast<std::intptr_t>(notifier)));
}

bool SingleCopy::showRunningCopy() {
  if (!shared_) return false;
  HWND notifier = nullptr;
  // A copy started a moment before this one may not have its window yet.
  if (!waitUntil(10.0, [&] {
        notifier = reinterpret_cast<HWND>(static_cast<std::intptr_t>(::InterlockedCompareExchange64(shared_, 0, 0)));
        return notifier && ::IsWindow(notifier);
      }))
    return false;
  DWORD pid = 0;
  ::GetWindowThreadProcessId(notifier, &pid);
  // This process was just started by the user, so it may hand the
  // foreground on; the running copy may then take it.
  ::AllowSetForegroundWindow(pid);
  // The tray icon's double-click, as the notification area sends it: the
  // icon's id in wParam, the mouse message in lParam.
  ::PostMessageW(notifier, WM_MOUSEMOVE, 1, WM_LBUTTONDBLCLK);
  HWND main = ::GetAncestor(notifier, GA_ROOT);
  if (!main) return false;
  waitUntil(5.0, [&] { return ::IsWindowVisible(main) && !::IsIconic(main); });
  ::SetForegroundWindow(main);
  return true;
}

}  // namespace quelby::win32
