#include "password/keystroke_plan.h"

namespace quelby {

std::optional<KeyName> terminatorKey(const std::string& text) {
  if (text == "Tab") return KeyName::Tab;
  if (text == "Enter") return KeyName::Enter;
  return std::nullopt;
}

KeyAction resolveStep(const SequenceStep& step, const std::string& cell) {
  KeyAction action;
  switch (step.kind) {
    case StepKind::Pause:
      action.kind = KeyAction::Kind::Pause;
      action.seconds = kPauseSeconds;
      break;
    case StepKind::Text:
      if (!cell.empty()) {
        action.kind = KeyAction::Kind::Text;
        action.text = cell;
      }
      break;
    case StepKind::Terminator:
      if (auto key = terminatorKey(cell)) {
        action.kind = KeyAction::Kind::Key;
        action.key = *key;
      }
      break;
  }
  return action;
}

std::vector<KeyAction> planEntry(const std::string& logIn, const std::string& logInTerminator,
                                 const std::string& password, const std::string& passwordTerminator) {
  std::vector<KeyAction> plan;
  for (const SequenceStep& step : kEntrySteps) {
    const std::string* cell = nullptr;
    switch (step.column) {
      case kColLogIn: cell = &logIn; break;
      case kColLogInTerminator: cell = &logInTerminator; break;
      case kColPassword: cell = &password; break;
      case kColPasswordTerminator: cell = &passwordTerminator; break;
      default: break;
    }
    KeyAction action = resolveStep(step, cell ? *cell : std::string());
    if (action.kind != KeyAction::Kind::Nothing) plan.push_back(std::move(action));
  }
  return plan;
}

}  // namespace quelby
