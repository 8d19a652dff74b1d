// GuardedTyping: the program's one typist. It carries out one entry's
// keystroke sequence (keystroke_plan.h) into one given window, and into no
// other, for both ways in: a click of an entry in the password window and a
// press of the hotkey. The App owns the one instance both use, so that each
// way in sees what the other is doing (mayStart).
//
// The sequence is started with its target: the window the user came from
// when an entry is clicked, or the window active at the hotkey press. In
// order:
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
#include <string>
#include <vector>

#include "password/keystroke_plan.h"
#include "platform/key_release.h"
#include "platform/keyboard.h"
#include "platform/services.h"
#include "platform/types.h"
#include "ui/scoped_flag.h"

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
  // The entry's steps (planEntry); each reads its text when it runs.
  std::vector<PlannedStep> plan;
  // Runs once the keys of the start are up, before the target is activated.
  std::function<void()> leave;
  // The messages for no target and for a held key, which say how to try again.
  const char* noTargetMessage = kNoTargetMessage;
  const char* keyHeldMessage = kKeyHeldMessage;
};

class GuardedTyping {
 public:
  // The ways a request comes in.
  enum class Way { Click, Hotkey };

  GuardedTyping(WindowHost& host, Services& services) : host_(host), services_(services) {}
  GuardedTyping(const GuardedTyping&) = delete;
  GuardedTyping& operator=(const GuardedTyping&) = delete;

  // Whether a request coming in now by `way` may go ahead. None may while a
  // sequence waits for the keys held at its start (a click of an entry then
  // comes from that key repeating) or while a press of the hotkey is being
  // handled (its menu, its message or its sequence). A press may not while
  // any sequence runs either; a click may come in a pause of a clicked
  // entry's sequence, and its entry is typed whole before the rest.
  bool mayStart(Way way) const {
    if (awaitingRelease_ || pressHandled_) return false;
    return way == Way::Click || !running_;
  }
  // Marks a press of the hotkey as being handled until the scope ends.
  [[nodiscard]] ScopedFlag handlingPress() { return ScopedFlag(pressHandled_); }
  // True while a sequence runs, from its wait for the keys of its start to
  // its last key or its message.
  bool running() const { return running_; }

  // Every key held down now, mouse buttons left out.
  std::vector<int> keysHeldNow();
  // The one wait for held keys: returns true once every one of `keys`
  // counts as let go (key_release.h) and, with `modifiers`, no Ctrl, Alt,
  // Shift or Windows key is down; or false once `seconds` have passed since
  // `since` with one still held. The loop runs meanwhile. One `keys` serves
  // every wait of a sequence, so a key that has been let go for long enough
  // holds up no later key.
  bool waitForKeysUp(KeyRelease& keys, bool modifiers, double since, double seconds);
  // Runs the whole sequence; tells the user when it did not end with its
  // last key. Returns after the last key or the message.
  TypingResult run(const TypingRequest& request);

 private:
  // One key of the sequence: a character, or Tab or Enter.
  struct Key {
    bool isCharacter = true;
    char32_t character = 0;
    KeyName name = KeyName::Tab;
  };
  bool anyHeld(KeyRelease& keys, bool modifiers);
  TypingResult waitForFocus(Handle target);
  // The guard and the injection of one key; `focused` is set once the
  // target had the focus, `error` says why an injection failed.
  TypingResult typeKey(const TypingRequest& request, KeyRelease& startKeys, const Key& key, bool& focused,
                       std::string& error);
  TypingResult stop(const TypingRequest& request, TypingResult result, const std::string& detail = {});

  WindowHost& host_;
  Services& services_;
  bool running_ = false;
  bool awaitingRelease_ = false;
  bool pressHandled_ = false;
};

}  // namespace quelby
