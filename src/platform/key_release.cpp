#include "platform/key_release.h"

namespace quelby {

std::vector<int> everyKeyboardKey() {
  std::vector<int> keys;
  for (int vk = kFirstKeyboardKey; vk <= kLastKeyboardKey; ++vk) keys.push_back(vk);
  return keys;
}

bool KeyRelease::anyHeld(double now) {
  const double interval = keyboard_.repeatIntervalSeconds();
  bool held = false;
  // Every key is looked at, so each one's time up counts from its own look.
  for (int vk : keys_) {
    if (keyboard_.isKeyDown(vk)) {
      upSince_.erase(vk);
      held = true;
    } else if (now - upSince_.emplace(vk, now).first->second <= interval) {
      held = true;
    }
  }
  return held;
}

}  // namespace quelby
