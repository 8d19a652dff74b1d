// The password window's tests on the simulated desktop: the program started
// with the user's browser window in front, entries written into palist.dat
// the way the program saves them, and the password window opened from the
// launcher as the user opens it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "password/hotkey_typer.h"
#include "password/password_window.h"
#include "platform/sim/sim_platform.h"
#include "shell/app.h"
#include "store/password_store.h"

namespace quelby::testing {

// How long after its release a held key counts as let go: up for longer than
// the simulated keyboard's repeat interval (1/30 s), as the 10-ms looks see it.
inline constexpr double kLetGoSeconds = 0.04;

// What a window received: (virtual time, the keys that arrived then).
using Timeline = std::vector<std::pair<double, std::string>>;

struct Entry {
  int row;
  std::string app, logIn, term1, term2, password;
};

// Writes `entries` into palist.dat the way the program saves them.
inline void seedEntries(sim::SimPlatform& sim, const std::vector<Entry>& entries) {
  PasswordStore writer(sim.files, sim.codePage, sim.protection);
  writer.load();
  for (const auto& e : entries) {
    PasswordEntry entry = writer.entry(e.row);
    entry.setAppName(e.app);
    entry.setLogIn(e.logIn);
    entry.setLogInTerminator(e.term1);
    entry.setPasswordTerminator(e.term2);
    entry.setPassword(e.password);
  }
  ASSERT_TRUE(writer.save().ok);
}

class PassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target = sim.ui.addForeign("Log in - Browser");
    app.start();
  }

  void seed(const std::vector<Entry>& entries) { seedEntries(sim, entries); }

  // The launcher's Password button: the main window hides and the password
  // window comes up in front.
  void open() { sim.window("frmMain").userClick("cmdTool", 1); }
  sim::SimFormPeer& pass() { return sim.window("PasswordWindow"); }
  Form& f() { return pass().form(); }
  PasswordWindow& passwordWindow() { return app.passwordWindow(); }
  std::string boxText(std::size_t i) { return sim.loop.boxes().at(i).request.text; }
  // The user presses Ctrl+Shift+F11 and lets the keys go `heldFor` seconds
  // later; returns when the press has been handled.
  bool pressHotkey(double heldFor = 0.1) {
    for (int vk : kHotkeyKeys) sim.keyboard.hold(vk);
    sim.loop.after(heldFor, [this] {
      for (int vk : kHotkeyKeys) sim.keyboard.release(vk);
    });
    return sim.hotkeys.press(HotkeyTyper::kModifiers, HotkeyTyper::kVirtualKey);
  }
  static constexpr int kHotkeyKeys[] = {kVkControl, kVkShift, static_cast<int>(kVkF11)};
  sim::SimPlatform sim;
  App app{sim.services};
  Handle target = 0;
};

}  // namespace quelby::testing
