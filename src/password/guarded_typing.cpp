#include "password/guarded_typing.h"

#include "password/keystroke_plan.h"
#include "password/wait_seconds.h"
#include "platform/desktop.h"
#include "platform/loop.h"
#include "platform/secure_wipe.h"
#include "platform/utf8.h"
#include "ui/window_host.h"

namespace quelby {

namespace {

constexpr int kModifierKeys[] = {kVkShift, kVkControl, kVkMenu, kVkLWin, kVkRWin};

}  // namespace

std::string unreadablePasswordMessage(const std::string& appName, const std::string& reason) {
  return "The password of " + appName +
         " cannot be read, so nothing was typed. Enter the password again in Set Up and save it.\n\n" + reason;
}

std::vector<int> GuardedTyping::keysHeldNow() {
  std::vector<int> held;
  Keyboard& keyboard = *services_.keyboard;
  for (int vk = kFirstKeyboardKey; vk <= kLastKeyboardKey; ++vk)
    if (keyboard.isKeyDown(vk)) held.push_back(vk);
  return held;
}

bool GuardedTyping::anyHeld(KeyRelease& keys, bool modifiers) {
  bool held = keys.anyHeld(services_.loop->now());
  Keyboard& keyboard = *services_.keyboard;
  if (modifiers)
    for (int vk : kModifierKeys)
      if (keyboard.isKeyDown(vk)) held = true;
  return held;
}

bool GuardedTyping::waitForKeysUp(KeyRelease& keys, bool modifiers, double since, double seconds) {
  Loop& loop = *services_.loop;
  while (anyHeld(keys, modifiers)) {
    if (loop.now() - since >= seconds) return false;
    loop.waitEvents(kTypingPollSeconds);
  }
  return true;
}

TypingResult GuardedTyping::stop(const TypingRequest& request, TypingResult result, const std::string& detail) {
  switch (result) {
    case TypingResult::Typed:
      break;
    case TypingResult::NoTarget:
      host_.warn(request.noTargetMessage);
      break;
    case TypingResult::KeyHeld:
      host_.warn(request.keyHeldMessage);
      break;
    case TypingResult::ActiveWindowChanged:
      host_.warn(kActiveWindowChangedMessage);
      break;
    case TypingResult::InjectionFailed:
      host_.warn("Typing stopped because the keys could not be sent. The rest of the entry was not typed.\n\n" +
                 detail);
      break;
  }
  return result;
}

TypingResult GuardedTyping::waitForFocus(Handle target) {
  // Activation and keyboard focus arrive a little apart; keys typed in
  // between would be lost, so wait for the focus (on the loop, bounded).
  Desktop& desktop = *services_.desktop;
  Loop& loop = *services_.loop;
  const double start = loop.now();
  while (!desktop.hasKeyboardFocus(target)) {
    if (!desktop.isWindow(target)) return TypingResult::NoTarget;
    const Handle active = desktop.foregroundWindow();
    if (active != 0 && active != target) return TypingResult::ActiveWindowChanged;
    if (loop.now() - start >= kFocusWaitSeconds) return TypingResult::NoTarget;
    loop.waitEvents(kTypingPollSeconds);
  }
  return TypingResult::Typed;
}

TypingResult GuardedTyping::typeKey(const TypingRequest& request, KeyRelease& startKeys, const Key& key, bool& focused,
                                    std::string& error) {
  const double due = services_.loop->now();
  for (;;) {
    if (!waitForKeysUp(startKeys, true, due, kHeldKeyWaitSeconds)) return TypingResult::KeyHeld;
    if (focused) break;
    const TypingResult focus = waitForFocus(request.target);
    if (focus != TypingResult::Typed) return focus;
    focused = true;  // and the keys are looked at once more: the wait ran the loop
  }
  // Nothing runs between this look and the injection: a key can only reach
  // another window if the system moves the activation in this very moment.
  if (services_.desktop->foregroundWindow() != request.target) return TypingResult::ActiveWindowChanged;
  Keyboard& keyboard = *services_.keyboard;
  const bool sent = key.isCharacter ? keyboard.typeCharacter(key.character, error) : keyboard.pressKey(key.name, error);
  return sent ? TypingResult::Typed : TypingResult::InjectionFailed;
}

TypingResult GuardedTyping::run(const TypingRequest& request) {
  Desktop& desktop = *services_.desktop;
  Loop& loop = *services_.loop;
  const double start = loop.now();
  const ScopedFlag running(running_);

  // 1. The keys of the start go up while this program still has the
  //    activation, so their repeats and releases stay here.
  KeyRelease startKeys(*services_.keyboard, request.keysHeldAtStart);
  bool released = false;
  {
    const ScopedFlag awaiting(awaitingRelease_);
    released = waitForKeysUp(startKeys, false, start, kPauseSeconds + kHeldKeyWaitSeconds);
  }
  if (!released) return stop(request, TypingResult::KeyHeld);

  // 2. Leave, and give the target the activation (Wine leaves it with a
  //    minimized window; Windows may pass it to another window below).
  if (request.leave) request.leave();
  if (!desktop.isWindow(request.target)) return stop(request, TypingResult::NoTarget);
  if (desktop.foregroundWindow() != request.target && !desktop.setForegroundWindow(request.target))
    return stop(request, TypingResult::NoTarget);

  // 3. The steps, each key under the guard.
  bool firstPause = true;
  bool focused = false;
  for (const PlannedStep& step : request.plan) {
    // The text is read when its step runs; its copy is wiped when the step ends.
    KeyAction action = step.resolve();
    WipeOnExit wipeText(action.text);
    if (action.kind == KeyAction::Kind::Pause) {
      // The first pause counts from the start, the wait for the keys included.
      waitSeconds(loop, firstPause ? start + action.seconds - loop.now() : action.seconds);
      firstPause = false;
      continue;
    }
    TypingResult result = TypingResult::Typed;
    std::string error;
    if (action.kind == KeyAction::Kind::Key) {
      result = typeKey(request, startKeys, {false, 0, action.key}, focused, error);
    } else if (action.kind == KeyAction::Kind::Text) {
      std::u32string characters = utf8ToCodePoints(action.text);
      for (std::size_t i = 0; i < characters.size() && result == TypingResult::Typed; ++i)
        result = typeKey(request, startKeys, {true, characters[i], KeyName::Tab}, focused, error);
      secureWipe(characters);
    }
    if (result != TypingResult::Typed) return stop(request, result, error);
  }
  return TypingResult::Typed;
}

}  // namespace quelby
