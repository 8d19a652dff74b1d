// GuardedTyping: carries out one entry's keystroke sequence (keystroke_plan.h)
// into one given window, and into no other.
//
// The sequence is started with its target: the window the user came from
// when an entry is clicked, or any window a caller chose. In order:
//
//  1. The keys held down when the user asked for the entry (the Enter that
//     pressed its button, a modifier) are let go first: until then the
//     target does not get the activation, so a held key cannot repeat into it.
//     A key counts as let go once every look saw it up for longer than the
//     keyboard's repeat interval: between two repeats a held key can look up
//     for a moment.
//  2. `leave` runs (the password window minimizes) and the target is
//     activated; the first pause runs from the start of the sequence.
//  3. Every character and terminator key is its own injection, handled by
//     the receiver before the next one goes out. Before each: no modifier
//     (Ctrl, Alt, Shift, Windows) and none of the keys of step 1 is held
//     (waiting for them at most kHeldKeyWaitSeconds once the key is due);
//     the first key waits until the target has the keyboard focus; and the
//     target still has the activation.
//
// Whatever goes wrong stops the sequence before its next key, and one
// message tells the user why and what to do.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/services.h"
#include "platform/types.h"

namespace quelby {

class WindowHost;

inline constexpr double kFocusWaitSeconds = 2.0;      // longest wait for the target's keyboard focus
inline constexpr double kHeldKeyWaitSeconds = 2.0;    // longest wait past a key's time for held keys
inline constexpr double kTypingPollSeconds = 0.01;    // how often those waits look again

// How a sequence ended.
enum class TypingResult { Typed, NoTarget, KeyHeld, ActiveWindowChanged, InjectionFailed };

inline constexpr const char* kNoTargetMessage =
    "Nothing was typed because there is no window to type into: no other program's window was active before "
    "this one, or it was closed or did not take the keyboard. Click into the field you want to fill in, then "
    "click the entry again.";
inline constexpr const char* kActiveWindowChangedMessage =
    "Typing stopped because the active window changed. The rest of the entry was not typed.";
inline constexpr const char* kKeyHeldMessage =
    "Typing stopped because a key was held down (Ctrl, Alt, Shift, the Windows key, or the key that pressed "
    "the entry). The rest of the entry was not typed. Let go of the keys, then click the entry again.";

// Why an entry whose stored password cannot be read is not typed.
std::string unreadablePasswordMessage(const std::string& appName, const std::string& reason);

struct TypingRequest {
  Handle target = 0;
  // The keys that were down when the user asked for the entry (keysHeldNow).
  std::vector<int> keysHeldAtStart;
  // The entry's cell in `column`, read when its step runs.
  std::function<std::string(int column)> cell;
  // Runs once the keys of the start are up, before the target is activated.
  std::function<void()> leave;
  // The messages for no target and for a held key, which say how to try again.
  const char* noTargetMessage = kNoTargetMessage;
  const char* keyHeldMessage = kKeyHeldMessage;
};

class GuardedTyping {
 public:
  GuardedTyping(WindowHost& host, Services& services) : host_(host), services_(services) {}

  // Every key held down now, mouse buttons left out.
  std::vector<int> keysHeldNow();
  // Runs the whole sequence; tells the user when it did not end with its
  // last key. Returns after the last key or the message.
  TypingResult run(const TypingRequest& request);
  // True while a sequence waits for the keys held at its start to go up: a
  // click of an entry button now comes from that key repeating.
  bool waitingForRelease() const { return releaseWaits_ > 0; }

 private:
  // One key of the sequence: a character, or Tab or Enter.
  struct Key {
    bool isCharacter = true;
    char32_t character = 0;
    KeyName name = KeyName::Tab;
  };
  // True while one of `keys` is down or has not yet been up, by every look
  // since it was last seen down, for longer than the repeat interval; with
  // `modifiers`, also while Ctrl, Alt, Shift or a Windows key is down.
  bool anyHeld(const std::vector<int>& keys, bool modifiers);
  TypingResult waitForFocus(Handle target);
  // The guard and the injection of one key; `focused` is set once the
  // target had the focus, `error` says why an injection failed.
  TypingResult typeKey(const TypingRequest& request, const Key& key, bool& focused, std::string& error);
  TypingResult stop(const TypingRequest& request, TypingResult result, const std::string& detail = {});

  WindowHost& host_;
  Services& services_;
  int releaseWaits_ = 0;
  // Per key: since when every look saw it up (no entry: seen down last).
  std::map<int, double> upSince_;
};

}  // namespace quelby
