/*
 * Plans an entry's keystrokes as data and turns each step into an action on demand. planEntry
 * pairs step kinds with pointers to the entry's text getters; PlannedStep::resolve calls the
 * getter and passes the text to resolveStep, which decides from kind and text alone. Nothing here
 * types or waits.
 */
#include "password/keystroke_plan.h"

#include "platform/secure_wipe.h"

namespace quelby {

std::optional<KeyName> terminatorKey(const std::string& text) {
  if (text == "Tab") return KeyName::Tab;
  if (text == "Enter") return KeyName::Enter;
  return std::nullopt;
}

KeyAction resolveStep(StepKind kind, const std::string& text) {
  KeyAction action;
  switch (kind) {
    case StepKind::Pause:
      action.kind = KeyAction::Kind::Pause;
      action.seconds = kPauseSeconds;
      break;
    case StepKind::Text:
      if (!text.empty()) {
        action.kind = KeyAction::Kind::Text;
        action.text = text;
      }
      break;
    case StepKind::Password:
      // Only whether the text is empty counts; the password itself is not put into the action.
      if (!text.empty()) action.kind = KeyAction::Kind::Secret;
      break;
    case StepKind::Terminator:
      // A text such as "(None)" names no key, so the action stays Nothing.
      if (auto key = terminatorKey(text)) {
        action.kind = KeyAction::Kind::Key;
        action.key = *key;
      }
      break;
  }
  return action;
}

KeyAction PlannedStep::resolve() const {
  if (kind == StepKind::Password) return resolveStep(kind, entry.hasPassword() ? "(set)" : "");
  // A pause has a null getter, which must not be called through.
  if (!text) return resolveStep(kind, std::string());
  std::string cell = (entry.*text)();
  WipeOnExit wipeCell(cell);
  return resolveStep(kind, cell);
}

std::vector<PlannedStep> planEntry(const PasswordEntry& entry) {
  return {
      {StepKind::Pause, entry, nullptr},
      {StepKind::Text, entry, &PasswordEntry::logIn},
      {StepKind::Terminator, entry, &PasswordEntry::logInTerminator},
      {StepKind::Pause, entry, nullptr},
      {StepKind::Password, entry, nullptr},
      {StepKind::Pause, entry, nullptr},
      {StepKind::Terminator, entry, &PasswordEntry::passwordTerminator},
  };
}

}  // namespace quelby
