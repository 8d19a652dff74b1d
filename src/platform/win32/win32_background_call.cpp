#include "platform/win32/win32_background_call.h"

#include <memory>

namespace quelby::win32 {

namespace {

// The calls made on such a thread (a DLL's load, a request to the tray)
// need little stack. The program's own default is 2 MiB, which Wine commits
// whole for every thread: a small reservation keeps the process's memory
// as it is without the thread.
constexpr SIZE_T kStackBytes = 256 * 1024;

DWORD WINAPI runCall(void* parameter) {
  const std::unique_ptr<std::function<void()>> call(static_cast<std::function<void()>*>(parameter));
  (*call)();
  return 0;
}

}  // namespace

bool BackgroundCall::start(std::function<void()> call) {
  join();
  auto owned = std::make_unique<std::function<void()>>(std::move(call));
  thread_ = ::CreateThread(nullptr, kStackBytes, runCall, owned.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread_) return false;
  owned.release();  // the thread owns it now
  return true;
}

void BackgroundCall::join() {
  if (!thread_) return;
  ::WaitForSingleObject(thread_, INFINITE);
  ::CloseHandle(thread_);
  thread_ = nullptr;
}

}  // namespace quelby::win32
