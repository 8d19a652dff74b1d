/*
 * Records keyboard events through a system-wide hook and reports them grouped by the window that
 * was in the foreground. The hook procedure only appends to the list; the query methods filter it
 * and turn it into text later. Low-level hooks are called through the message loop of the
 * installing thread, so that thread must pump messages for keys to be recorded.
 */
#include "driver/key_watch.h"

#include <cstdio>

#include "driver/failure.h"
#include "driver/wait.h"
#include "driver/window_finder.h"

namespace quelby::e2e {

namespace {

// A hook procedure gets no user pointer, so this leads it to the one installed watch.
KeyWatch* active = nullptr;

}  // namespace

KeyWatch::KeyWatch() {
  if (active) fail("a key watch is already installed");
  hook_ = ::SetWindowsHookExW(WH_KEYBOARD_LL, &KeyWatch::hookProc, ::GetModuleHandleW(nullptr), 0);
  if (!hook_) fail(lastError("SetWindowsHookEx(WH_KEYBOARD_LL)"));
  // Set only once the hook is in place: when the constructor throws, the destructor does not run
  // and could not reset it.
  active = this;
}

KeyWatch::~KeyWatch() {
  if (hook_) ::UnhookWindowsHookEx(hook_);
  active = nullptr;
}

LRESULT CALLBACK KeyWatch::hookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && active) {
    const auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    // The message tells a release apart; Wine leaves LLKHF_UP off for the
    // release of a typed character (VK_PACKET).
    const bool up = wParam == WM_KEYUP || wParam == WM_SYSKEYUP || (info->flags & LLKHF_UP) != 0;
    // The foreground window is read now because focus may have moved by the time the list is
    // examined.
    active->keys_.push_back({info->vkCode, info->scanCode, up, (info->flags & LLKHF_INJECTED) != 0,
                             ::GetForegroundWindow(), now()});
  }
  // Passes the event on in every case, so watching does not keep keys from their target.
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

namespace {

// A key press as text: a typed character as itself, Tab and Enter as
// themselves or, `written`, as "\\t" and "\\r", any other key as "<vk>".
std::wstring keyText(const SeenKey& k, bool written) {
  if (k.vk == VK_PACKET) return std::wstring(1, static_cast<wchar_t>(k.scan));
  if (k.vk == VK_TAB) return written ? L"\\t" : L"\t";
  if (k.vk == VK_RETURN) return written ? L"\\r" : L"\r";
  return L"<" + std::to_wstring(k.vk) + L">";
}

}  // namespace

std::map<HWND, std::string> KeyWatch::byWindow(bool withUsersKeys) const {
  // UTF-16 units are joined per window before conversion: a character outside the basic plane
  // arrives as two events, such as D83D and DE00 for U+1F600, and neither half converts alone.
  std::map<HWND, std::wstring> units;
  for (const SeenKey& k : keys_) {
    if (k.up || (!k.injected && !withUsersKeys)) continue;
    units[k.foreground] += keyText(k, false);
  }
  std::map<HWND, std::string> out;
  for (const auto& [window, text] : units) out[window] = narrow(text);
  return out;
}

std::string KeyWatch::receivedBy(HWND window, bool withUsersKeys) const {
  const auto all = byWindow(withUsersKeys);
  const auto it = all.find(window);
  return it == all.end() ? std::string() : it->second;
}

std::string KeyWatch::everyWindow(double since) const {
  std::map<HWND, std::wstring> units;
  for (const SeenKey& k : keys_) {
    // Unlike byWindow, this does not filter out the user's own keys, so a stray key press shows up
    // in failure messages.
    if (k.up || k.time < since) continue;
    units[k.foreground] += keyText(k, true);
  }
  std::string out;
  for (const auto& [window, text] : units) out += (out.empty() ? "" : "; ") + describeWindow(window) + ": " + narrow(text);
  return out.empty() ? "nothing" : out;
}

bool KeyWatch::anyKeyReached(HWND window, double since) const {
  for (const SeenKey& k : keys_)
    if (k.foreground == window && k.time >= since) return true;
  return false;
}

std::string describeWindow(HWND window) {
  if (!window) return "(no window)";
  char handle[32];
  std::snprintf(handle, sizeof handle, "%p", static_cast<void*>(window));
  // A window seen earlier may be destroyed by now; its handle is still printed.
  const std::string caption = ::IsWindow(window) ? windowText(window) : std::string("(gone)");
  return "\"" + caption + "\" (" + (::IsWindow(window) ? className(window) : std::string("?")) + " " + handle + ")";
}

}  // namespace quelby::e2e
