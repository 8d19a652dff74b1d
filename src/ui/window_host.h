// What a window asks of the program that owns it.
//
// The tool windows know the program only through this interface: they show
// messages and warnings with the program's caption, ask for the window the
// user came from (ui/user_window_tracker.h), and they report being
// loaded and unloaded, so the owner can free a destroyed window at top level
// and end the process with its last window. The shell's App implements it.
#pragma once

#include <memory>
#include <string>

#include "platform/loop.h"
#include "platform/types.h"

namespace quelby {

class Form;
class Window;

class WindowHost {
 public:
  virtual ~WindowHost() = default;

  // A message box with the program's title as its caption; returns the
  // button pressed (kIdOk, kIdYes, kIdNo).
  virtual int message(const std::string& text, MsgButtons buttons = MsgButtons::Ok, int defaultButton = 1) = 0;
  // The same, OK only, with the warning icon: for failures.
  virtual int warn(const std::string& text) = 0;
  // A Yes/No question: true when the answer is Yes.
  bool ask(const std::string& question) { return message(question, MsgButtons::YesNo) == kIdYes; }

  // The window the user came from, when it can still take the keyboard:
  // the last window of another program that had the activation (not one of
  // the shell's), existing, visible and enabled; otherwise 0.
  virtual Handle userWindow() = 0;

  // Called by Window when it has created its form and before its load event.
  virtual void windowLoaded(Window& window) = 0;
  // Called by Window after its unload event; `destroyed` is freed once every
  // running handler has returned.
  virtual void windowUnloaded(Window& window, std::unique_ptr<Form> destroyed) = 0;
};

}  // namespace quelby
