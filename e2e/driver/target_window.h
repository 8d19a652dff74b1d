// A window of the test process that receives typed keystrokes: an ordinary
// captioned top-level window with one edit control, recording every
// character and key-down it receives with the time it arrived. The test's
// waits keep it answering (they pump this thread's messages).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace quelby::e2e {

struct KeyEvent {
  enum Kind { Char, KeyDown } kind;
  unsigned code;  // the UTF-16 unit for Char, the virtual key for KeyDown
  double time;    // seconds on the driver's clock (wait.h: now())
};

class TargetWindow {
 public:
  // Shown at `left`, `top` (screen pixels), on top of the Z order; with
  // `activate` false it leaves the foreground where it is.
  explicit TargetWindow(const std::string& caption = "Quelby E2E Target", int left = 300, int top = 200,
                        bool activate = true);
  ~TargetWindow();
  TargetWindow(const TargetWindow&) = delete;
  TargetWindow& operator=(const TargetWindow&) = delete;

  HWND window() const { return window_; }
  HWND edit() const { return edit_; }
  // Makes the window the foreground window with the keyboard focus in its
  // edit control, and waits until the system reports it so.
  void activate(double seconds = 5.0);
  // The edit control's text (UTF-8).
  std::string text() const;
  // The characters received, as UTF-8, in order.
  std::string typed() const;
  const std::vector<KeyEvent>& events() const { return events_; }
  void clear();
  // Runs in the edit control's window procedure after each recorded event,
  // as the window's own reaction to a key.
  std::function<void(const KeyEvent&)> onEvent;

 private:
  static LRESULT CALLBACK editProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK frameProc(HWND, UINT, WPARAM, LPARAM);

  HWND window_ = nullptr;
  HWND edit_ = nullptr;
  WNDPROC editDefault_ = nullptr;
  std::vector<KeyEvent> events_;
};

}  // namespace quelby::e2e
