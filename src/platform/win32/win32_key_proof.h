// The proof that the thread receiving injected keys took them: its key
// state, which this thread reads while attached to its input
// (AttachThreadInput), and the receiver's answers to sent messages where the
// key state does not show. The keyboard (win32_keyboard.cpp) proves each of
// its keys through a KeyReceiver; the keystroke benchmark's floor proves its
// keys through the same class.
#pragma once

#include <windows.h>

namespace quelby::win32 {

// How a key sent to a KeyReceiver arrived.
enum class KeyArrival {
  ByState,    // its key state shows the press and the release taken
  Arrived,    // the press was taken (or the window closed); the release aside
  ByAnswers,  // its key state does not show keys: its answers came
  Lost,       // another thread got the activation before the press was taken
  NoAnswer,   // neither its key state nor its answers came in time
};

// The thread that receives a sequence's keys: the thread of the window
// active at the attachment, whose input this thread shares until detach().
// Its key state proves each key taken; under Wine an attachment sometimes
// stops showing that state after the first keys, and from then on, until
// the next sequence, the receiver's answers stand in for it (they prove that
// it is not hung, not that it took the keys).
class KeyReceiver {
 public:
  // The longest wait for the receiver's key state to show the keys of one
  // call taken, and for its answers when the key state does not show them.
  static constexpr DWORD kProofTimeoutMs = 500;
  static constexpr DWORD kAnswersTimeoutMs = 2000;

  KeyReceiver() = default;
  ~KeyReceiver() { detach(); }
  KeyReceiver(const KeyReceiver&) = delete;
  KeyReceiver& operator=(const KeyReceiver&) = delete;

  // Attaches to the thread of the foreground window; attaches to nothing
  // when there is none (Wine has such moments while the activation moves) or
  // when it is this thread.
  void attachToForeground();
  void detach();
  bool attached() const { return thread_ != 0; }
  // A new sequence looks at the key state first again.
  void startSequence() { stateSeen_ = true; }
  // GetKeyState(vk), read just before the keys of `vk` are sent.
  SHORT stateBefore(WORD vk) const { return attached() ? ::GetKeyState(vk) : 0; }
  // Waits until the receiver took the press and release of `vk` sent after
  // stateBefore(vk) gave `before`: its key state, then its answers.
  KeyArrival await(WORD vk, SHORT before);

 private:
  HWND window_ = nullptr;  // the window active at the attachment, of thread_
  DWORD thread_ = 0;
  bool stateSeen_ = true;  // the attachment shows the receiver's key state
};

}  // namespace quelby::win32
