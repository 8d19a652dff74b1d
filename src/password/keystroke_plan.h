// The keystroke sequence of one entry, planned apart from the window that
// carries it out.
//
// After the window minimizes, the sequence is seven steps: a one-second
// pause, the log-in name (column 2), its terminator (column 3), a pause, the
// password (column 5), a pause, the password's terminator (column 4). Each
// step reads its cell when it runs, so the plan names columns; resolveStep
// turns a step and the cell's text at that moment into what to do.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace quelby {

inline constexpr int kColAppName = 1;
inline constexpr int kColLogIn = 2;
inline constexpr int kColLogInTerminator = 3;
inline constexpr int kColPasswordTerminator = 4;
inline constexpr int kColPassword = 5;
inline constexpr double kPauseSeconds = 1.0;

enum class StepKind { Pause, Text, Terminator };

struct SequenceStep {
  StepKind kind;
  int column;  // the cell the step reads; 0 for a pause
};

inline constexpr std::array<SequenceStep, 7> kEntrySteps = {{
    {StepKind::Pause, 0},
    {StepKind::Text, kColLogIn},
    {StepKind::Terminator, kColLogInTerminator},
    {StepKind::Pause, 0},
    {StepKind::Text, kColPassword},
    {StepKind::Pause, 0},
    {StepKind::Terminator, kColPasswordTerminator},
}};

struct KeyAction {
  enum class Kind { Nothing, Pause, Text, Key };
  Kind kind = Kind::Nothing;
  double seconds = 0;  // Pause
  std::string text;    // Text
  KeyName key = KeyName::Tab;
  friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

// The key a terminator text names: exactly "Tab" or "Enter" (case matters);
// any other text names none.
std::optional<KeyName> terminatorKey(const std::string& text);

// What `step` does when its cell holds `cell`: an empty text types nothing.
KeyAction resolveStep(const SequenceStep& step, const std::string& cell);

// The whole sequence for an entry's texts as they stand, without the steps
// that do nothing (for tests and the benchmark).
std::vector<KeyAction> planEntry(const std::string& logIn, const std::string& logInTerminator,
                                 const std::string& password, const std::string& passwordTerminator);

}  // namespace quelby
