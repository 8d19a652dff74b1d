#include "platform/win32/win32_loop.h"

#include <cmath>
#include <stdexcept>

#include "platform/win32/win32_error.h"
#include "platform/win32/win32_message_box.h"
#include "platform/win32/win32_text.h"

namespace quelby::win32 {

namespace {

constexpr wchar_t kLoopClass[] = L"QuelbyLoop";
// Posted to the loop's window when a task is queued, so the top-level loop
// wakes up and runs it.
constexpr UINT kWakeMessage = WM_APP + 1;

}  // namespace

// ---------------------------------------------------------------- timers

class Win32Loop::Win32Timer : public Timer {
 public:
  Win32Timer(Win32Loop& loop, UINT_PTR id, int interval) : loop_(loop), id_(id), interval_(interval) {}
  ~Win32Timer() override { loop_.forgetTimer(id_); }

  void setEnabled(bool on) override {
    enabled_ = on;
    apply();
  }
  bool enabled() const override { return enabled_; }
  void setInterval(int milliseconds) override {
    interval_ = milliseconds < 0 ? 0 : milliseconds;
    apply();
  }
  int interval() const override { return interval_; }

 private:
  // SetTimer on a running id replaces it: the period starts afresh. An
  // interval of 0 means the timer does not tick.
  void apply() {
    if (enabled_ && interval_ > 0)
      loop_.startTimer(id_, interval_);
    else
      loop_.stopTimer(id_);
  }

  Win32Loop& loop_;
  UINT_PTR id_;
  int interval_;
  bool enabled_ = false;
};

// ---------------------------------------------------------------- Win32Loop

Win32Loop::Win32Loop(HINSTANCE instance) : instance_(instance) {
  QueryPerformanceFrequency(&frequency_);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance_;
  wc.lpszClassName = kLoopClass;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw std::runtime_error(lastErrorText("RegisterClassExW"));
  window_ = CreateWindowExW(0, kLoopClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance_, this);
  if (!window_) throw std::runtime_error(lastErrorText("CreateWindowExW"));
}

Win32Loop::~Win32Loop() {
  if (window_) {
    for (auto& [id, tick] : timers_) KillTimer(window_, id);
    DestroyWindow(window_);
  }
}

LRESULT CALLBACK Win32Loop::windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Loop*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_TIMER: {
      auto it = self->timers_.find(static_cast<UINT_PTR>(wp));
      if (it == self->timers_.end() || !it->second) return 0;
      // A copy: the tick may delete its own timer.
      std::function<void()> tick = it->second;
      HandlerScope scope(*self);
      tick();
      return 0;
    }
    case kWakeMessage:
      // Nothing to do here: the top-level loop runs the posted tasks after
      // dispatching this message, once no handler is running.
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

std::unique_ptr<Timer> Win32Loop::createTimer(int intervalMs, bool enabled, std::function<void()> onTick) {
  const UINT_PTR id = nextTimerId_++;
  timers_[id] = std::move(onTick);
  auto timer = std::make_unique<Win32Timer>(*this, id, intervalMs < 0 ? 0 : intervalMs);
  if (enabled) timer->setEnabled(true);
  return timer;
}

void Win32Loop::startTimer(UINT_PTR id, int intervalMs) {
  if (window_) SetTimer(window_, id, static_cast<UINT>(intervalMs), nullptr);
}

void Win32Loop::stopTimer(UINT_PTR id) {
  if (window_) KillTimer(window_, id);
}

void Win32Loop::forgetTimer(UINT_PTR id) {
  stopTimer(id);
  timers_.erase(id);
}

void Win32Loop::dispatch(MSG& msg) {
  if (preTranslate && preTranslate(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void Win32Loop::runPosts() {
  while (depth_ == 0 && !posts_.empty()) {
    std::function<void()> task = std::move(posts_.front());
    posts_.pop_front();
    HandlerScope scope(*this);
    task();
  }
}

void Win32Loop::doEvents() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The top-level loop must see it too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    dispatch(msg);
  }
  runPosts();
}

void Win32Loop::waitEvents(double seconds) {
  DWORD ms = 0;
  if (seconds > 0) ms = seconds >= 4e6 ? INFINITE - 1 : static_cast<DWORD>(std::ceil(seconds * 1000.0));
  if (quitting_) {
    // The quit message stays queued for the top-level loop and would end
    // every wait at once: a pause that outlives the program's last window
    // sleeps instead of spinning.
    Sleep(ms);
  } else {
    MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  doEvents();
}

double Win32Loop::now() {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) / static_cast<double>(frequency_.QuadPart);
}

int Win32Loop::messageBox(const MessageBoxRequest& request) {
  UINT flags = MB_SETFOREGROUND;
  flags |= request.buttons == MsgButtons::YesNo ? MB_YESNO : MB_OK;
  if (request.buttons == MsgButtons::YesNo && request.defaultButton == 2) flags |= MB_DEFBUTTON2;
  if (request.warning) flags |= MB_ICONWARNING;
  // Owned by the program's active window, so it stays above it and keeps it
  // disabled while open; with no active window the box stands alone.
  HWND owner = GetActiveWindow();
  // Another program's window is active: a box of a program in the
  // background does not always get the keys (under Wine it became the
  // foreground window while the keys stayed with that program's window).
  MenuOwner* standalone = !owner && standaloneOwner ? standaloneOwner : nullptr;
  if (standalone) owner = standalone->takeForeground();
  const int result = messageBoxWithWholeText(owner, widen(request.text).c_str(), widen(request.caption).c_str(), flags, messageFont);
  if (standalone) standalone->giveActivationBack();
  switch (result) {
    case IDYES:
      return kIdYes;
    case IDNO:
      return kIdNo;
    default:
      // The box ended without an answer (the program is quitting, or the
      // system closed it): a question counts as answered No, so nothing is
      // done on an answer the user never gave.
      return request.buttons == MsgButtons::YesNo ? kIdNo : kIdOk;
  }
}

void Win32Loop::run() {
  quitting_ = false;
  runPosts();
  MSG msg;
  for (;;) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    dispatch(msg);
    runPosts();
  }
}

void Win32Loop::quit() {
  if (quitting_) return;
  quitting_ = true;
  PostQuitMessage(0);
}

void Win32Loop::post(std::function<void()> task) {
  posts_.push_back(std::move(task));
  if (window_) PostMessageW(window_, kWakeMessage, 0, 0);
}

}  // namespace quelby::win32
