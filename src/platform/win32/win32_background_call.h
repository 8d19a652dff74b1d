// BackgroundCall: one function run on a thread of its own, with a small
// stack, and waited for by join() (or the destructor).
#pragma once

#include <windows.h>

#include <functional>

namespace quelby::win32 {

class BackgroundCall {
 public:
  BackgroundCall() = default;
  ~BackgroundCall() { join(); }
  BackgroundCall(const BackgroundCall&) = delete;
  BackgroundCall& operator=(const BackgroundCall&) = delete;

  // Waits for the call before, then starts `call`; false, and nothing runs,
  // where no thread can be made.
  bool start(std::function<void()> call);
  // Waits until the call has ended; returns at once when none runs.
  void join();

 private:
  HANDLE thread_ = nullptr;
};

}  // namespace quelby::win32
