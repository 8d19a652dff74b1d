/*
 * Gives the tests a window in their own process to type into. The edit control is subclassed:
 * editProc records each key message in events_, calls onEvent, then passes the message on so the
 * text still changes. typed() is built from the recorded messages, text() from the control's
 * content, so the two can differ, for instance after a backspace. Messages arrive only while the
 * creating thread pumps them.
 */
#include "driver/target_window.h"

#include "driver/failure.h"
#include "driver/wait.h"

namespace quelby::e2e {

namespace {

constexpr wchar_t kClassName[] = L"QuelbyE2ETarget";
// Window property on the edit control that leads editProc back to its TargetWindow.
constexpr wchar_t kSelf[] = L"QuelbyE2ETarget.self";

// Like a real application's window, the target gives the keyboard focus back
// to its edit control whenever it gets the activation or the focus.
LRESULT CALLBACK targetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETFOCUS || (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE)) {
    // The edit control does not exist yet while the frame is being created; such messages get the
    // default handling.
    if (HWND edit = ::GetDlgItem(hwnd, 1)) {
      // The default handling of an activation puts the focus on the frame itself, so it has to run
      // before the focus moves to the edit control.
      if (message == WM_ACTIVATE) ::DefWindowProcW(hwnd, message, wParam, lParam);
      ::SetFocus(edit);
      return 0;
    }
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

void registerClass() {
  // A class name can be registered only once per process, and several targets may be created in
  // turn.
  static bool done = false;
  if (done) return;
  WNDCLASSW wc{};
  wc.lpfnWndProc = targetProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kClassName;
  if (!::RegisterClassW(&wc)) fail(lastError("RegisterClass(target window)"));
  done = true;
}

}  // namespace

TargetWindow::TargetWindow(const std::string& caption, int left, int top, bool activate) {
  registerClass();
  // Without activation the window is created hidden, since creating it visible would activate it;
  // SW_SHOWNA shows it below.
  window_ = ::CreateWindowExW(0, kClassName, wide(caption).c_str(), WS_OVERLAPPEDWINDOW | (activate ? WS_VISIBLE : 0),
                              left, top, 480, 240, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!window_) fail(lastError("CreateWindow(target window)"));
  edit_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL,
                            8, 8, 440, 160, window_, reinterpret_cast<HMENU>(1), ::GetModuleHandleW(nullptr),
                            nullptr);
  if (!edit_) fail(lastError("CreateWindow(target edit)"));
  ::SetPropW(edit_, kSelf, this);
  editDefault_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TargetWindow::editProc)));
  if (activate) {
    ::SetFocus(edit_);
  } else {
    ::ShowWindow(window_, SW_SHOWNA);
  }
  pumpMessages();
}

TargetWindow::~TargetWindow() {
  // From here editProc finds no object, so messages during the destruction are no longer recorded.
  // Destroying the frame destroys the edit control with it.
  if (edit_) ::RemovePropW(edit_, kSelf);
  if (window_) ::DestroyWindow(window_);
  pumpMessages();
}

LRESULT CALLBACK TargetWindow::editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<TargetWindow*>(::GetPropW(hwnd, kSelf));
  if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_CHAR || message == WM_KEYDOWN) {
    self->events_.push_back(
        {message == WM_CHAR ? KeyEvent::Char : KeyEvent::KeyDown, static_cast<unsigned>(wParam), now()});
    if (self->onEvent) self->onEvent(self->events_.back());
  }
  return ::CallWindowProcW(self->editDefault_, hwnd, message, wParam, lParam);
}

void TargetWindow::activate(double seconds) {
  ::SetForegroundWindow(window_);
  ::SetFocus(edit_);
  // Keys typed before the system has handed over the activation and the
  // focus are lost; wait until it reports both.
  waitFor(
      "the target window to be foreground with the keyboard focus in its edit control",
      [&] {
        if (::GetForegroundWindow() != window_) {
          ::SetForegroundWindow(window_);
          return false;
        }
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!::GetGUIThreadInfo(::GetCurrentThreadId(), &info)) return false;
        // info was read before this SetFocus, so this round still returns false and the next one
        // confirms the focus.
        if (info.hwndFocus != edit_) ::SetFocus(edit_);
        return info.hwndFocus == edit_;
      },
      seconds);
}

std::string TargetWindow::text() const {
  const int n = ::GetWindowTextLengthW(edit_);
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  const int got = ::GetWindowTextW(edit_, text.data(), n + 1);
  // Drops the terminator's place: for "abc" the buffer has 4 units, 3 are copied and 3 remain.
  text.resize(got > 0 ? got : 0);
  return narrow(text);
}

std::string TargetWindow::typed() const {
  // Units are joined before the conversion because a character outside the BMP arrives as two
  // WM_CHAR messages, one per surrogate.
  std::wstring units;
  for (const KeyEvent& e : events_)
    if (e.kind == KeyEvent::Char) units += static_cast<wchar_t>(e.code);
  return narrow(units);
}

void TargetWindow::clear() {
  events_.clear();
  ::SetWindowTextW(edit_, L"");
}

}  // namespace quelby::e2e
