#include "driver/system_state.h"

#include <windows.h>

#include <cstring>

#include "driver/failure.h"
#include "driver/wait.h"
#include "platform/clipboard.h"
#include "platform/win32/win32_gdi.h"

namespace quelby::e2e {

namespace {

// The clipboard open for this process (no owner window) while this lives;
// another process may hold it for a while (more than two seconds was seen on
// a busy two-core machine, after the password box probes), so opening is
// retried.
class HeldClipboard {
 public:
  HeldClipboard() { waitFor("the clipboard to open", [this] { return session_.open(0); }, 10.0); }

 private:
  win32::Win32Clipboard clipboard_;
  ClipboardSession session_{clipboard_};
};

}  // namespace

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
