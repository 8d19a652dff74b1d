#include "password/guarded_typing.h"

#include "password/keystroke_plan.h"
#include "password/wait_seconds.h"
#include "platform/desktop.h"
#include "platform/loop.h"
#include "platform/secure_wipe.h"
#include "platform/utf8.h"
#include "platform/window_title.h"
#include "ui/window_host.h"

namespace quelby {

namespace {

bool isMinimized(Desktop& desktop, Handle window) {
  return (static_cast<std::uint32_t>(desktop.getWindowLongA(window, kGwlStyle)) & kWsMinimizeStyle) != 0;
}

constexpr const char* kPasswordNotOpenedError = "The password held in memory could not be opened.";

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
  // The keyboard lets go of the target's input before a message shows: a
  // box shown while this thread shares the target thread's input state
  // would hand the answering key's release to that program's window.
  services_.keyboard->endTyping();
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
    case TypingResult::TitleChanged:
      host_.warn(kTitleChangedMessage);
      break;
    case TypingResult::Minimized:
      host_.warn(kMinimizedMessage);
      break;
    case TypingResult::NotResponding:
      host_.warn(kNotRespondingMessage);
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

bool GuardedTyping::restoreWhenMinimized(Handle target) {
  Desktop& desktop = *services_.desktop;
  Loop& loop = *services_.loop;
  if (!isMinimized(desktop, target)) return true;
  if (!desktop.restoreWindow(target)) return false;
  // The window's own thread restores it, a little later.
  const double start = loop.now();
  while (isMinimized(desktop, target)) {
    if (!desktop.isWindow(target) || loop.now() - start >= kFocusWaitSeconds) return false;
    loop.waitEvents(kTypingPollSeconds);
  }
  return true;
}

TypingResult GuardedTyping::lookAtTarget(const TypingRequest& request) {
  Desktop& desktop = *services_.desktop;
  // The activation moved, or a window of the target's own thread holds the
  // keyboard focus without the activation moving on the system's record.
  if (desktop.keyboardTopLevel() != request.target) return TypingResult::ActiveWindowChanged;
  // Wine leaves the activation on a minimized window, which takes keys.
  if (isMinimized(desktop, request.target)) return TypingResult::Minimized;
  std::string title = readWindowTitle(desktop, *services_.codePage, request.target);
  return title == request.title ? TypingResult::Typed : TypingResult::TitleChanged;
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
  const TypingResult look = lookAtTarget(request);
  if (look != TypingResult::Typed) return look;
  Keyboard& keyboard = *services_.keyboard;
  const bool sent = key.isCharacter ? keyboard.typeCharacter(key.character, error) : keyboard.pressKey(key.name, error);
  if (sent) return TypingResult::Typed;
  if (error != kKeyNotTakenError) return TypingResult::InjectionFailed;
  // The key was not taken: the window it went to changed, or it hangs.
  const TypingResult after = lookAtTarget(request);
  return after != TypingResult::Typed ? after : TypingResult::NotResponding;
}

TypingResult GuardedTyping::typeText(const TypingRequest& request, KeyRelease& startKeys, std::string_view text,
                                     bool& focused, std::string& error) {
  TypingResult result = TypingResult::Typed;
  // Decoded where the text lies, one character at a time: no copy.
  for (std::size_t i = 0; i < text.size() && result == TypingResult::Typed;)
    result = typeKey(request, startKeys, {true, nextCodePoint(text, i), KeyName::Tab}, focused, error);
  return result;
}

TypingResult GuardedTyping::run(TypingRequest request) {
  Desktop& desktop = *services_.desktop;
  Loop& loop = *services_.loop;
  const double start = loop.now();
  const ScopedFlag running(running_);
  struct EndTyping {
    Keyboard& keyboard;
    ~EndTyping() { keyboard.endTyping(); }
  } endTyping{*services_.keyboard};
  request.title = readWindowTitle(desktop, *services_.codePage, request.target);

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
  if (!restoreWhenMinimized(request.target)) return stop(request, TypingResult::Minimized);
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
      result = typeText(request, startKeys, action.text, focused, error);
    } else if (action.kind == KeyAction::Kind::Secret) {
      // Open only while its keys go out; the slot is wiped when it ends.
      const OpenedSecret password = step.entry.openPassword();
      if (!password.ok()) return stop(request, TypingResult::InjectionFailed, kPasswordNotOpenedError);
      result = typeText(request, startKeys, password.text(), focused, error);
    }
    if (result != TypingResult::Typed) return stop(request, result, error);
  }
  return TypingResult::Typed;
}

}  // namespace quelby
