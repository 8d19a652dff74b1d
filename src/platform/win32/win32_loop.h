// The Win32 message loop, timers, DoEvents, waiting and message boxes.
//
// Every window procedure of the program counts itself in `depth()` while it
// runs (HandlerScope); tasks given to post() run from the top-level loop only
// when that count is back to zero, so they never run inside a handler, not
// even one that waits in a nested loop (a message box, a pop-up menu,
// DoEvents).
#pragma once

#include <windows.h>

#include "platform/win32/win32_menu_owner.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "platform/loop.h"

namespace quelby::win32 {

class Win32Loop : public Loop {
 public:
  explicit Win32Loop(HINSTANCE instance);
  ~Win32Loop() override;
  Win32Loop(const Win32Loop&) = delete;
  Win32Loop& operator=(const Win32Loop&) = delete;

  // Loop
  std::unique_ptr<Timer> createTimer(int intervalMs, bool enabled, std::function<void()> onTick) override;
  void doEvents() override;
  void waitEvents(double seconds) override;
  double now() override;
  int messageBox(const MessageBoxRequest& request) override;
  void run() override;
  void quit() override;
  void post(std::function<void()> task) override;

  // Keyboard handling of dialog-style windows (Tab, Enter, Esc): returns true
  // when the message was consumed. Set by the forms' owner.
  std::function<bool(MSG&)> preTranslate;
  // The font of the message boxes' texts and buttons (the windows' own);
  // none: the system's. Set by the forms' owner, which keeps it alive.
  HFONT messageFont = nullptr;
  // When no window of the program is active (another program's window is),
  // a box is owned by this window, which takes the foreground first so the
  // box gets the keyboard; afterwards it hands the activation back.
  MenuOwner* standaloneOwner = nullptr;

  // Counts a running window procedure.
  class HandlerScope {
   public:
    explicit HandlerScope(Win32Loop& loop) : loop_(loop) { ++loop_.depth_; }
    ~HandlerScope() { --loop_.depth_; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

   private:
    Win32Loop& loop_;
  };
  int depth() const { return depth_; }

  // Called by the timers.
  void startTimer(UINT_PTR id, int intervalMs);
  void stopTimer(UINT_PTR id);
  void forgetTimer(UINT_PTR id);

 private:
  class Win32Timer;
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void dispatch(MSG& msg);
  void runPosts();

  HINSTANCE instance_;
  HWND window_ = nullptr;  // message-only: timers and the wake-up of posted tasks
  int depth_ = 0;
  bool quitting_ = false;
  UINT_PTR nextTimerId_ = 1;
  std::map<UINT_PTR, std::function<void()>> timers_;
  std::deque<std::function<void()>> posts_;
  LARGE_INTEGER frequency_{};
};

}  // namespace quelby::win32
