// The Linux typist against its floor, in a desktop of its own (run by
// bench/linux_typing.sh beside a recording window): time per character and
// processor time per sequence of the program's typist (GuardedTyping with
// the X11 desktop and keyboard, a held-key look and the foreground check
// before every character), and of the floor: the same characters, one XTest
// key each with the same look at the held keys and the same foreground
// check, nothing else.
//
//   quelby_linux_typing_bench <target window id (hex)> <repetitions>
#include <gtk/gtk.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_results.h"
#include "password/guarded_typing.h"
#include "password/keystroke_plan.h"
#include "platform/services.h"
#include "store/password_entry.h"
#include "ui/window_host.h"
#include "platform/linux/linux_codepage.h"
#include "platform/linux/linux_loop.h"
#include "platform/linux/linux_desktop.h"
#include "platform/linux/linux_keyboard.h"
#include "platform/linux/linux_x11.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace quelby {
namespace {

// A sequence of 40 characters on the first and second level of the US layout.
const std::string kText = "p@ss{word}|~^`Z-42;abcdefghij/KLMNOPQRS!";

class QuietHost : public WindowHost {
 public:
  int message(const std::string& text, MsgButtons, int) override { return report(text); }
  int warn(const std::string& text) override { return report(text); }
  Handle userWindow() override { return 0; }
  void windowLoaded(Window&) override {}
  void windowUnloaded(Window&, std::unique_ptr<Form>) override {}
  int failures = 0;

 private:
  int report(const std::string& text) {
    std::fprintf(stderr, "typist: %s\n", text.c_str());
    ++failures;
    return kIdOk;
  }
};

double seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace
}  // namespace quelby

int main(int argc, char** argv) {
  using namespace quelby;
  gdk_set_allowed_backends("x11");
  gtk_init(&argc, &argv);
  if (argc < 3) return 2;
  const Handle target = std::stoull(argv[1], nullptr, 16);
  const int repetitions = std::max(1, std::atoi(argv[2]));
  LinuxX11 x11{gdk_x11_get_default_xdisplay()};
  LinuxCodePage codePage;
  LinuxLoop loop;
  LinuxDesktop desktop{x11, codePage};
  LinuxKeyboard keyboard{x11};
  Services services;
  services.loop = &loop;
  services.desktop = &desktop;
  services.keyboard = &keyboard;
  services.codePage = &codePage;
  QuietHost host;
  GuardedTyping typist(host, services);
  desktop.setForegroundWindow(target);

  std::vector<double> typistWall, typistCpu, floorWall, floorCpu;
  for (int r = 0; r < repetitions; ++r) {
    EntryTable table;
    PasswordEntry entry(table, 1);
    entry.setPassword(kText);
    TypingRequest request;
    request.target = target;
    request.plan = {PlannedStep{StepKind::Text, entry, &PasswordEntry::password}};
    double wall = seconds(CLOCK_MONOTONIC), cpu = seconds(CLOCK_PROCESS_CPUTIME_ID);
    if (typist.run(request) != TypingResult::Typed) return 1;
    typistWall.push_back(seconds(CLOCK_MONOTONIC) - wall);
    typistCpu.push_back(seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu);

    // The floor: per character, the held keys and the foreground looked at
    // once, then one key (with Shift where the US layout needs it).
    Display* display = x11.display();
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    wall = seconds(CLOCK_MONOTONIC);
    cpu = seconds(CLOCK_PROCESS_CPUTIME_ID);
    for (char c : kText) {
      char keys[32];
      XQueryKeymap(display, keys);
      if (desktop.foregroundWindow() != target) return 1;
      const KeySym sym = static_cast<KeySym>(static_cast<unsigned char>(c));
      const KeyCode code = XKeysymToKeycode(display, sym);
      const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != sym;
      if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
      XTestFakeKeyEvent(display, code, True, CurrentTime);
      XTestFakeKeyEvent(display, code, False, CurrentTime);
      if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
      XSync(display, False);
    }
    floorWall.push_back(seconds(CLOCK_MONOTONIC) - wall);
    floorCpu.push_back(seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu);
  }
  const double n = static_cast<double>(kText.size());
  std::printf("| Linux typist (GuardedTyping, XTest) | %.3f ms per character | %.2f ms processor per sequence of %zu |\n",
              bench::median(typistWall) * 1e3 / n, bench::median(typistCpu) * 1e3, kText.size());
  std::printf("| Linux floor (one XTest key, same looks) | %.3f ms per character | %.2f ms processor per sequence of %zu |\n",
              bench::median(floorWall) * 1e3 / n, bench::median(floorCpu) * 1e3, kText.size());
  return host.failures ? 1 : 0;
}
