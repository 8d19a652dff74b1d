// The keystroke sequence of one entry, planned apart from the typist that
// carries it out.
//
// After the window minimizes, the sequence is seven steps: a one-second
// pause, the log-in name, its terminator, a pause, the password, a pause, the
// password's terminator. Each step reads its text from the entry when it
// runs, not when it is planned: the plan names the entry's texts, and
// PlannedStep::resolve turns a step and its text at that moment into what to
// do.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "store/password_entry.h"

namespace quelby {

inline constexpr double kPauseSeconds = 1.0;

enum class StepKind { Pause, Text, Password, Terminator };

struct KeyAction {
  // Secret: type the entry's password, opened by the typist.
  enum class Kind { Nothing, Pause, Text, Secret, Key };
  Kind kind = Kind::Nothing;
  double seconds = 0;  // Pause
  std::string text;    // Text
  KeyName key = KeyName::Tab;
  friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

// One step of an entry's sequence.
struct PlannedStep {
  StepKind kind = StepKind::Pause;
  PasswordEntry entry;
  std::string (PasswordEntry::*text)() const = nullptr;  // the text the step reads; none for a pause

  // What the step does with the entry's text as it is now: an empty text
  // types nothing. The copy of the text read for it is wiped.
  KeyAction resolve() const;
};

// The key a terminator text names: exactly "Tab" or "Enter" (case matters);
// any other text names none.
std::optional<KeyName> terminatorKey(const std::string& text);

// What a step of `kind` does when its text is `text`.
KeyAction resolveStep(StepKind kind, const std::string& text);

// The seven steps of `entry`'s sequence, in order.
std::vector<PlannedStep> planEntry(const PasswordEntry& entry);

}  // namespace quelby
