// ScopedFlag: a flag that is set for as long as a piece of work runs.
//
// It sets the flag when it is made and gives it back the value it had before
// when it ends, on every way out, an early return included. Scopes on one
// flag may nest (a handler that runs again inside a wait of its own): the
// flag stays set until the outermost scope ends.
#pragma once

namespace quelby {

class ScopedFlag {
 public:
  explicit ScopedFlag(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
  ~ScopedFlag() { flag_ = before_; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
  bool before_;
};

}  // namespace quelby
