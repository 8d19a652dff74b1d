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
// Virtual keys 1 to 7 are the mouse buttons (and Ctrl+Break), which cannot
// reach the target as keys; the keyboard's keys run from 8 (Backspace) to 254.
constexpr int kFirstKeyboardKey = 0x08;
constexpr int kLastKeyboardKey = 0xFE;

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

bool GuardedTyping::anyHeld(const std::vector<int>& keys, bool modifiers) {
  Keyboard& keyboard = *services_.keyboard;
  const double now = services_.loop->now();
  const double interval = keyboard.repeatIntervalSeconds();
  bool held = false;
  // Every key is looked at, so each one's time up counts from its own first look.
  for (int vk : keys) {
    if (keyboard.isKeyDown(vk)) {
      upSince_.erase(vk);
      held = true;
    } else if (now - upSince_.emplace(vk, now).first->second <= interval) {
      held = true;
    }
  }
  if (modifiers)
    for (int vk : kModifierKeys)
      if (keyboard.isKeyDown(vk)) held = true;
  return held;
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

TypingResult GuardedTyping::typeKey(const TypingRequest& request, const Key& key, bool& focused, std::string& error) {
  Loop& loop = *services_.loop;
  const double due = loop.now();
  for (;;) {
    if (anyHeld(request.keysHeldAtStart, true)) {
      if (loop.now() - due >= kHeldKeyWaitSeconds) return TypingResult::KeyHeld;
      loop.waitEvents(kTypingPollSeconds);
      continue;
    }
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

  // 1. The keys of the start go up while this program still has the
  //    activation, so their repeats and releases stay here.
  upSince_.clear();
  ++releaseWaits_;
  bool released = true;
  while (anyHeld(request.keysHeldAtStart, false)) {
    if (loop.now() - start >= kPauseSeconds + kHeldKeyWaitSeconds) {
      released = false;
      break;
    }
    loop.waitEvents(kTypingPollSeconds);
  }
  --releaseWaits_;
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
  for (const SequenceStep& step : kEntrySteps) {
    if (step.kind == StepKind::Pause) {
      // The first pause counts from the start, the wait for the keys included.
      waitSeconds(loop, firstPause ? start + kPauseSeconds - loop.now() : kPauseSeconds);
      firstPause = false;
      continue;
    }
    // The cell is read when its step runs; its copies are wiped when the step ends.
    std::string cell = request.cell(step.column);
    WipeOnExit wipeCell(cell);
    KeyAction action = resolveStep(step, cell);
    WipeOnExit wipeText(action.text);
    TypingResult result = TypingResult::Typed;
    std::string error;
    if (action.kind == KeyAction::Kind::Key) {
      result = typeKey(request, {false, 0, action.key}, focused, error);
    } else if (action.kind == KeyAction::Kind::Text) {
      std::u32string characters = utf8ToCodePoints(action.text);
      for (std::size_t i = 0; i < characters.size() && result == TypingResult::Typed; ++i)
        result = typeKey(request, {true, characters[i], KeyName::Tab}, focused, error);
      secureWipe(characters);
    }
    if (result != TypingResult::Typed) return stop(request, result, error);
  }
  return TypingResult::Typed;
}

}  // namespace quelby
