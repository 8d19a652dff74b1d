#include "driver/system_state.h"

#include <windows.h>

#include <cstring>

#include "driver/failure.h"
#include "driver/wait.h"

namespace quelby::e2e {

namespace {

// The clipboard may be held for a moment by the program under test.
class ClipboardSession {
 public:
  ClipboardSession() {
    waitFor("the clipboard to open", [] { return ::OpenClipboard(nullptr) != FALSE; }, 2.0);
  }
  ~ClipboardSession() { ::CloseClipboard(); }
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;
};

}  // namespace

std::vector<unsigned> clipboardFormats() {
  ClipboardSession session;
  std::vector<unsigned> formats;
  for (UINT f = ::EnumClipboardFormats(0); f != 0; f = ::EnumClipboardFormats(f)) formats.push_back(f);
  return formats;
}

std::optional<BitmapSize> clipboardBitmapSize() {
  ClipboardSession session;
  HANDLE data = ::GetClipboardData(CF_BITMAP);
  if (!data) return std::nullopt;
  BITMAP bitmap{};
  if (!::GetObjectW(data, sizeof bitmap, &bitmap)) return std::nullopt;
  return BitmapSize{bitmap.bmWidth, bitmap.bmHeight};
}

std::optional<std::string> clipboardText() {
  ClipboardSession session;
  HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
  if (!data) return std::nullopt;
  const auto* text = static_cast<const wchar_t*>(::GlobalLock(data));
  if (!text) return std::nullopt;
  std::string out = narrow(text);
  ::GlobalUnlock(data);
  return out;
}

std::optional<std::string> clipboardAnsiText() {
  ClipboardSession session;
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
  ClipboardSession session;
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
