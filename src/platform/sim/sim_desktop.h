// The desktop services over the simulated window stack.
#pragma once

#include <functional>

#include "platform/codepage.h"
#include "platform/desktop.h"
#include "platform/sim/sim_ui.h"

namespace quelby::sim {

class SimDesktop : public Desktop {
 public:
  SimDesktop(SimUi& ui, const CodePage& codePage) : ui_(ui), codePage_(codePage) {}

  Handle getWindow(Handle window, unsigned command) override;
  std::int32_t getWindowLongA(Handle window, int index) override;
  int getWindowTextLengthA(Handle window) override;
  int getWindowTextA(Handle window, char* buffer, int size) override;
  bool setWindowPos(Handle window, Handle insertAfter, int x, int y, int cx, int cy, unsigned flags) override;
  Handle foregroundWindow() override {
    ++foregroundReads;
    return ui_.active();
  }
  bool setForegroundWindow(Handle window) override;
  bool hasKeyboardFocus(Handle window) override;
  bool isOwnWindow(Handle window) override;
  bool isWindow(Handle window) override { return ui_.find(window) != nullptr; }
  bool isWindowVisible(Handle window) override;
  bool isWindowEnabled(Handle window) override;
  bool isShellWindow(Handle window) override;
  bool restoreWindow(Handle window) override;
  Handle focusTopLevel(Handle window) override;
  void watchForeground(std::function<void(Handle)> look) override { watch_ = std::move(look); }
  // Input just now until a test says when the user last touched the keyboard
  // or the mouse (userInput, or lastInputAt on the loop's clock).
  double secondsSinceInput() override { return lastInputAt < 0 ? 0 : ui_.loop().now() - lastInputAt; }
  // As the user: a key or the mouse, in any program.
  void userInput() { lastInputAt = ui_.loop().now(); }
  // As the user: the pointer moves over one of the program's windows.
  void pointerOverOwnWindow() {
    if (watch_) watch_(0);
  }
  // As the system: one of the program's windows was activated and
  // `deactivated` (0 for none named) lost the activation to it.
  void activatedFrom(Handle deactivated) {
    if (watch_) watch_(deactivated);
  }

  // The top-level window holding the keyboard focus of a window's thread,
  // when a test moves it into another window of that thread; 0 for the
  // window itself.
  Handle focusElsewhere = 0;
  // Whether restoring a minimized window works.
  bool restoreFails = false;

  // Runs before each title read, with the window about to be read: lets a test
  // make a window vanish in the middle of a walk.
  std::function<void(Handle)> beforeTitleRead;
  double lastInputAt = -1;
  int foregroundReads = 0;
  int getWindowCalls = 0;
  int titleReads = 0;
  int setWindowPosCalls = 0;

 private:
  std::function<void(Handle)> watch_;
  SimUi& ui_;
  const CodePage& codePage_;
};

}  // namespace quelby::sim
