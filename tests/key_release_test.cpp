// When held keys count as let go: the looks of one watch, on a keyboard that
// is only a set of keys down and a repeat interval.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/key_release.h"

using namespace quelby;

namespace {

class HeldKeys : public Keyboard {
 public:
  bool typeCharacter(char32_t, std::string&) override { return true; }
  bool pressKey(KeyName, std::string&) override { return true; }
  bool isKeyDown(int virtualKey) override { return down.count(virtualKey) != 0; }
  double repeatIntervalSeconds() override { return 0.05; }
  std::set<int> down;
};

constexpr int kA = 'A';
constexpr int kB = 'B';

struct Look {
  double at;
  std::set<int> down;  // the keys down at this look
  bool held;           // what the look says
};

struct WatchCase {
  const char* name;
  std::vector<Look> looks;
};

TEST(KeyRelease, AKeyCountsAsLetGoOnlyOnceEveryLookSawItUpForLongerThanTheInterval) {
  const WatchCase cases[] = {
      {"down, then up for good",
       {{0.00, {kA}, true}, {0.10, {}, true}, {0.14, {}, true}, {0.16, {}, false}, {0.30, {}, false}}},
      {"up for a moment between two repeats, then up for good",
       {{0.00, {kA}, true}, {0.10, {}, true}, {0.13, {kA}, true}, {0.17, {}, true}, {0.20, {}, true},
        {0.23, {}, false}}},
      // The release may have come just before the first look: its time up
      // starts there.
      {"already up at the first look", {{0.00, {}, true}, {0.05, {}, true}, {0.06, {}, false}}},
      {"each key by its own time up",
       {{0.00, {kA, kB}, true}, {0.10, {kB}, true}, {0.20, {}, true}, {0.25, {}, true}, {0.26, {}, false}}},
      {"no key watched is down", {{0.00, {'C'}, true}, {0.06, {'C'}, false}}},
  };
  for (const WatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeldKeys keyboard;
    KeyRelease keys(keyboard, {kA, kB});
    for (const Look& look : c.looks) {
      keyboard.down = look.down;
      EXPECT_EQ(look.held, keys.anyHeld(look.at)) << "at " << look.at;
    }
  }
}

}  // namespace
