// Runs a task from GLib's main loop once the current callback has returned
// (nested loops included), as a posted window message runs on Windows: a
// D-Bus caller or an X event filter is done before the task opens a message
// box of its own.
#pragma once

#include <functional>

namespace quelby {

void runFromMainLoop(std::function<void()> task);

}  // namespace quelby
