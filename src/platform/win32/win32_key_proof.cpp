#include "platform/win32/win32_key_proof.h"

#include <optional>

namespace quelby::win32 {

namespace {

constexpr DWORD kFirstLookMs = 2;        // the time from the keys to the first look
constexpr ULONGLONG kQuickLooksMs = 20;  // how long the looks come every millisecond
constexpr DWORD kSlowLookMs = 10;        // the time between two looks after that

// Waits until `thread`, the thread of `window` whose input this thread is
// attached to, has taken the press and the release of `vk` that SendInput
// queued; `before` is GetKeyState(vk) read just before that call. Looks
// about once a millisecond at first, less often once the receiver is slow,
// for at most `timeoutMs`; nothing when the time ran out with the key state
// unchanged.
std::optional<KeyArrival> awaitKeyTaken(HWND window, DWORD thread, WORD vk, SHORT before, DWORD timeoutMs) {
  // A thread's key state (GetKeyState) changes only as the thread takes key
  // messages out of its input queue: the key-down flips the key's toggle bit
  // and sets its down bit, the key-up clears the down bit. Replies to sent
  // messages prove nothing here, since a thread answers them before it takes
  // its queued keys. Once the toggle bit has flipped and the key is up again,
  // the thread has taken both; and since the character that TranslateMessage
  // makes of the key-down is posted, and posted messages come before queued
  // input, it has handled that character too.
  const ULONGLONG start = ::GetTickCount64(), deadline = start + timeoutMs;
  bool first = true;
  for (;;) {
    // The receiver needs a moment to take the keys just queued: a look at
    // once would find them still waiting, so each look comes after a sleep.
    // A receiver takes them within a millisecond or two, so the first look
    // comes after kFirstLookMs and the next ones every millisecond; one that
    // has not taken them after kQuickLooksMs is busy or does not show its
    // key state, and is looked at less often for the rest of the wait.
    const ULONGLONG waited = ::GetTickCount64() - start;
    ::Sleep(first ? kFirstLookMs : waited < kQuickLooksMs ? 1 : kSlowLookMs);
    first = false;
    const SHORT now = ::GetKeyState(vk);
    const bool pressed = (now & 1) != (before & 1);
    if (pressed && (now & 0x8000) == 0) return KeyArrival::ByState;
    // The receiving window closed: nothing is left to wait for.
    if (window && !::IsWindow(window)) return KeyArrival::Arrived;
    // Another thread has the activation (a moment without any foreground
    // window does not count; `window` itself is of `thread`).
    HWND foreground = ::GetForegroundWindow();
    if (foreground && foreground != window && ::GetWindowThreadProcessId(foreground, nullptr) != thread)
      return pressed ? KeyArrival::Arrived : KeyArrival::Lost;
    if (::GetTickCount64() >= deadline) return pressed ? std::optional(KeyArrival::Arrived) : std::nullopt;
  }
}

// True once `window`'s thread answered a few sent messages in a row (it
// looks for its next message and has had the time to take what is queued),
// or `window` is gone; false when the answers do not come within
// `timeoutMs`.
bool awaitAnswers(HWND window, DWORD timeoutMs) {
  if (!window) return true;
  // A thread handles messages sent to it each time it looks for its next
  // message; a few answered WM_NULLs in a row (WM_NULL does nothing) show
  // that it is looking, and give it the time to take what is queued.
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  for (int round = 0; round < 4; ++round) {
    const ULONGLONG now = ::GetTickCount64();
    DWORD_PTR result = 0;
    if (now >= deadline || !::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG,
                                                  static_cast<UINT>(deadline - now), &result))
      return !::IsWindow(window);
  }
  return true;
}

}  // namespace

void KeyReceiver::attachToForeground() {
  HWND foreground = ::GetForegroundWindow();
  const DWORD thread = foreground ? ::GetWindowThreadProcessId(foreground, nullptr) : 0;
  const DWORD self = ::GetCurrentThreadId();
  if (thread == 0 || thread == self || !::AttachThreadInput(self, thread, TRUE)) return;
  thread_ = thread;
  window_ = foreground;
  stateSeen_ = true;
}

void KeyReceiver::detach() {
  if (thread_ != 0) ::AttachThreadInput(::GetCurrentThreadId(), thread_, FALSE);
  thread_ = 0;
  window_ = nullptr;
}

KeyArrival KeyReceiver::await(WORD vk, SHORT before) {
  if (stateSeen_) {
    if (const std::optional<KeyArrival> arrival = awaitKeyTaken(window_, thread_, vk, before, kProofTimeoutMs))
      return *arrival;
    // The receiver still has the activation, and its key state did not move.
    stateSeen_ = false;
  }
  return awaitAnswers(window_, kAnswersTimeoutMs) ? KeyArrival::ByAnswers : KeyArrival::NoAnswer;
}

}  // namespace quelby::win32
