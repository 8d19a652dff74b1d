// The proof that the thread receiving injected keys took them: its key
// state, which this thread reads while attached to its input
// (AttachThreadInput), and the receiver's answers to sent messages where the
// key state does not show. The keyboard (win32_keyboard.cpp) proves each of
// its keys this way; the keystroke benchmark's floor proves its keys with the
// same two calls.
#pragma once

#include <windows.h>

namespace quelby::win32 {

// What the key state showed of the press and release of a key that
// SendInput queued for the receiving thread.
enum class KeyProof {
  Taken,       // the press flipped the key's toggle bit and the key is up again
  PressTaken,  // the press was taken; the activation moved on or the time ran out before the release
  Closed,      // the receiving window closed: nothing is left to wait for
  Lost,        // another thread got the activation before the press was taken
  Unseen,      // the time ran out with the key state unchanged
};

// Waits until `thread`, the thread of `window` whose input this thread is
// attached to, has taken the press and the release of `vk` that SendInput
// queued; `before` is GetKeyState(vk) read just before that call. Looks
// about once a millisecond at first, less often once the receiver is slow,
// for at most `timeoutMs`.
KeyProof awaitKeyTaken(HWND window, DWORD thread, WORD vk, SHORT before, DWORD timeoutMs);

// True once `window`'s thread answered a few sent messages in a row (it
// looks for its next message and has had the time to take what is queued),
// or `window` is gone; false when the answers do not come within
// `timeoutMs`.
bool awaitAnswers(HWND window, DWORD timeoutMs);

}  // namespace quelby::win32
