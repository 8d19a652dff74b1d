// A test program for the Linux desktop services: it makes them on GTK's X
// connection and runs one command per line of standard input, answering on
// standard output. The end-to-end suite drives it next to real windows, a
// real window manager and real tray hosts.
//
//   walk                          the window walk, top down: "w <id> <style> <title>", then "end"
//   fg                            "fg <id>": the foreground window
//   activate <id>                 setForegroundWindow: "ok 1" or "ok 0"
//   above <id> <1|0>              setWindowPos with HWND_TOPMOST / HWND_NOTOPMOST, SWP_NOACTIVATE
//   kind <id>                     "kind <own> <shell> <visible>"
//   focus <id>                    "focus 1" when the window has the activation and the keyboard
//   capture <l> <t> <r> <b>       the zoom's capture to the clipboard, read back: "picture <w> <h> <rgb at 0,0>"
//   tray <add|tip|delete>         the tray icon: "tray <result> <kind>"
//   hotkey                        registers Ctrl+Shift+F11: "hotkey ok" or "hotkey failed <reason>"
//   type <text>                   types the text: "typed ok" or "typed failed <reason>"
//   held <vk>                     "held 1" while the virtual key is down
//   guarded <id> <text>           the program's typist types the text and an Enter into the window
//                                 under its guard: "guarded <result>", after "warn <message>" when it stopped
// Unasked: "message <hwnd> <msg> <wParam> <lParam>" for each window message
// (the tray's callback), "menu <name>" for a menu item chosen, "pressed" for
// the hotkey.
#include <gtk/gtk.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "password/guarded_typing.h"
#include "password/keystroke_plan.h"
#include "platform/clipboard.h"
#include "platform/services.h"
#include "store/password_entry.h"
#include "ui/window_host.h"
#include "platform/form.h"
#include "platform/linux/linux_clipboard.h"
#include "platform/linux/linux_codepage.h"
#include "platform/linux/linux_desktop.h"
#include "platform/linux/linux_gdi.h"
#include "platform/linux/linux_hotkeys.h"
#include "platform/linux/linux_keyboard.h"
#include "platform/linux/linux_loop.h"
#include "platform/linux/linux_screen.h"
#include "platform/linux/linux_tray.h"
#include "platform/linux/linux_x11.h"
#include "platform/utf8.h"
#include "platform/window_title.h"
#include "zoom/screen_capture.h"

#include <gdk/gdkx.h>

namespace quelby {
namespace {

// A form whose window is never made: it carries the tray's pop-up menu.
class MenuOnlyPeer : public FormPeer {
 public:
  void createControls() override {}
  void controlChanged(Control&, Prop) override {}
  std::optional<std::string> readText(const Control&) override { return std::nullopt; }
  std::optional<bool> readChecked(const Control&) override { return std::nullopt; }
  std::optional<int> readListIndex(const Control&) override { return std::nullopt; }
  void captionChanged() override {}
  void show() override {}
  void hide() override {}
  bool visible() const override { return false; }
  WindowState state() const override { return WindowState::Normal; }
  void setState(WindowState, bool) override {}
  TwipRect outerRect() const override { return {}; }
  void moveTo(int, int) override {}
  void resizeTo(int, int) override {}
  void activate() override {}
  Handle handle() const override { return 0; }
  Handle controlHandle(const Control&) const override { return 0; }
  std::uint32_t iconHandle() const override { return 0; }
  void popupMenu(MenuItem&) override {}
  void paintPicture(Control&, unsigned, Handle, float, float) override {}
  void destroy() override {}
};

class MenuOnlyUi : public Ui {
 public:
  std::unique_ptr<FormPeer> createPeer(Form&) override { return std::make_unique<MenuOnlyPeer>(); }
};

void say(const std::string& line) {
  std::cout << line << std::endl;
}

std::string hex(std::uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

// The typist's owner: its messages are lines of the probe's output.
class ProbeHost : public WindowHost {
 public:
  int message(const std::string& text, MsgButtons, int) override {
    say("message " + text);
    return kIdOk;
  }
  int warn(const std::string& text) override {
    say("warn " + text);
    return kIdOk;
  }
  Handle userWindow() override { return 0; }
  void windowLoaded(Window&) override {}
  void windowUnloaded(Window&, std::unique_ptr<Form>) override {}
};

const char* resultName(TypingResult result) {
  switch (result) {
    case TypingResult::Typed: return "typed";
    case TypingResult::NoTarget: return "no-target";
    case TypingResult::KeyHeld: return "key-held";
    case TypingResult::ActiveWindowChanged: return "active-window-changed";
    case TypingResult::TitleChanged: return "title-changed";
    case TypingResult::Minimized: return "minimized";
    case TypingResult::NotResponding: return "not-responding";
    case TypingResult::InjectionFailed: return "injection-failed";
  }
  return "?";
}

constexpr std::uint32_t kSink = 0x4242;
constexpr std::uint32_t kIcon = 7;

struct Probe {
  LinuxX11 x11{gdk_x11_get_default_xdisplay()};
  LinuxCodePage codePage;
  LinuxLoop loop;
  LinuxDesktop desktop{x11, codePage};
  LinuxGdi gdi{x11};
  LinuxClipboard clipboard{gdi};
  LinuxScreen screen{x11};
  LinuxKeyboard keyboard{x11};
  LinuxHotkeys hotkeys{x11};
  MenuOnlyUi ui;
  ProbeHost host;
  Services services;
  std::unique_ptr<GuardedTyping> typist;
  std::unique_ptr<Form> menuForm;
  std::unique_ptr<LinuxTray> tray;
  GtkWidget* window = nullptr;

  Probe() {
    services.loop = &loop;
    services.desktop = &desktop;
    services.keyboard = &keyboard;
    services.codePage = &codePage;
    typist = std::make_unique<GuardedTyping>(host, services);
    FormLayout layout = makeForm("ProbeMenu", "ProbeMenu", FrameStyle::FixedDialog, 100, 100);
    layout.menus = {MenuLayout{"mnuPopMenu", "Menu", false,
                               {MenuLayout{"mnuPopMenuShow", "&Show", true, {}}, MenuLayout{"menuLine3", "-", true, {}},
                                MenuLayout{"mnuPopMenuExit", "E&xit", true, {}}}}};
    menuForm = std::make_unique<Form>(layout, ui, loop);
    menuForm->menu("mnuPopMenuShow").onClick = [] { say("menu mnuPopMenuShow"); };
    menuForm->menu("mnuPopMenuExit").onClick = [] { say("menu mnuPopMenuExit"); };
    tray = std::make_unique<LinuxTray>(x11, codePage, [this](std::uint32_t control) -> MenuItem* {
      return control == kSink ? &menuForm->menu("mnuPopMenu") : nullptr;
    });
    x11.setWindowMessageSink([](Handle window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
      say("message " + std::to_string(window) + " " + std::to_string(message) + " " + std::to_string(wParam) + " " +
          std::to_string(lParam));
    });
    // A 16 x 16 icon: red with a white diagonal, opaque.
    LinuxIconImage icon;
    icon.width = icon.height = 16;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) icon.argb.push_back(x == y ? 0xFFFFFFFFu : 0xFFCC0000u);
    x11.addIcon(kIcon, icon);
    // The probe's own window, to tell own windows from others.
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "services probe");
    gtk_window_set_default_size(GTK_WINDOW(window), 120, 60);
    gtk_window_move(GTK_WINDOW(window), 600, 500);
    gtk_window_set_accept_focus(GTK_WINDOW(window), FALSE);
    gtk_widget_show_all(window);
    say("probe " + hex(GDK_WINDOW_XID(gtk_widget_get_window(window))));
  }

  NotifyRec record() const {
    NotifyRec rec;
    rec.cbSize = sizeof(NotifyRec);
    rec.hWnd = kSink;
    rec.uID = 1;
    rec.uFlags = kNifMessage | kNifIcon | kNifTip;
    rec.uCallbackMessage = kWmMouseMove;
    rec.hIcon = kIcon;
    std::snprintf(rec.szTip, sizeof rec.szTip, "%s", "Quelby");
    return rec;
  }

  void run(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "walk") {
      for (Handle w = desktop.getWindow(0, kGwHwndFirst); w; w = desktop.getWindow(w, kGwHwndNext))
        say("w " + hex(w) + " " + hex(static_cast<std::uint32_t>(desktop.getWindowLongA(w, kGwlStyle))) + " " +
            readWindowTitle(desktop, codePage, w));
      say("end");
    } else if (command == "fg") {
      say("fg " + hex(desktop.foregroundWindow()));
    } else if (command == "activate") {
      Handle w = 0;
      in >> std::hex >> w;
      say(std::string("ok ") + (desktop.setForegroundWindow(w) ? "1" : "0"));
    } else if (command == "above") {
      Handle w = 0;
      int on = 0;
      in >> std::hex >> w >> std::dec >> on;
      const bool done = desktop.setWindowPos(w, on ? kHwndTopMost : kHwndNoTopMost, 0, 0, 0, 0,
                                             kSwpNoMove | kSwpNoSize | kSwpNoActivate);
      say(std::string("ok ") + (done ? "1" : "0"));
    } else if (command == "kind") {
      Handle w = 0;
      in >> std::hex >> w;
      say("kind " + std::to_string(desktop.isOwnWindow(w)) + " " + std::to_string(desktop.isShellWindow(w)) + " " +
          std::to_string(desktop.isWindowVisible(w)));
    } else if (command == "focus") {
      Handle w = 0;
      in >> std::hex >> w;
      say(std::string("focus ") + (desktop.hasKeyboardFocus(w) ? "1" : "0"));
    } else if (command == "capture") {
      int l = 0, t = 0, r = 0, b = 0;
      in >> l >> t >> r >> b;
      ScreenCapture capture(gdi, screen);
      ClipboardSession session(clipboard);
      capture.toClipboard(session, 1, l, t, r, b);
      const ClipboardPicture picture = clipboardPicture(clipboard);
      const Bitmap* bitmap = gdi.bitmap(picture.handle);
      if (!bitmap) return say("picture none");
      say("picture " + std::to_string(bitmap->width) + " " + std::to_string(bitmap->height) + " " +
          hex(bitmap->pixels.empty() ? 0 : bitmap->pixels.front()) + " shm " + std::to_string(gdi.usesSharedMemory()));
    } else if (command == "tray") {
      std::string what;
      in >> what;
      NotifyRec rec = record();
      bool result = false;
      if (what == "add") result = tray->notifyIcon(kNimAdd, rec);
      if (what == "tip") {
        std::snprintf(rec.szTip, sizeof rec.szTip, "%s", "Quelby \xE9t\xE9");  // Windows-1252 "été"
        rec.uFlags = kNifTip;
        result = tray->notifyIcon(kNimModify, rec);
      }
      if (what == "delete") result = tray->notifyIcon(kNimDelete, rec);
      say("tray " + std::to_string(result) + " " + tray->iconKind(kSink, 1));
    } else if (command == "hotkey") {
      std::string error;
      if (hotkeys.registerHotKey(1, kModControl | kModShift, kVkF11, [] { say("pressed"); }, error))
        say("hotkey ok");
      else
        say("hotkey failed " + error);
    } else if (command == "type") {
      std::string text;
      std::getline(in >> std::ws, text);
      std::string error;
      for (char32_t c : utf8ToCodePoints(text))
        if (!keyboard.typeCharacter(c, error)) return say("typed failed " + error);
      say("typed ok");
    } else if (command == "held") {
      int vk = 0;
      in >> std::hex >> vk;
      say(std::string("held ") + (keyboard.isKeyDown(vk) ? "1" : "0"));
    } else if (command == "guarded") {
      Handle target = 0;
      in >> std::hex >> target;
      std::string text;
      std::getline(in >> std::ws, text);
      EntryTable table;
      PasswordEntry entry(table, 1);
      entry.setPassword(text);
      entry.setPasswordTerminator("Enter");
      TypingRequest request;
      request.target = target;
      request.plan = {PlannedStep{StepKind::Text, entry, &PasswordEntry::password},
                      PlannedStep{StepKind::Terminator, entry, &PasswordEntry::passwordTerminator}};
      say(std::string("guarded ") + resultName(typist->run(request)));
    } else if (!command.empty()) {
      say("unknown " + command);
    }
  }
};

gboolean onInput(GIOChannel* channel, GIOCondition condition, gpointer self) {
  gchar* line = nullptr;
  gsize length = 0;
  if ((condition & G_IO_IN) && g_io_channel_read_line(channel, &line, &length, nullptr, nullptr) == G_IO_STATUS_NORMAL) {
    std::string text(line, length);
    g_free(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    static_cast<Probe*>(self)->run(text);
    return TRUE;
  }
  gtk_main_quit();
  return FALSE;
}

}  // namespace
}  // namespace quelby

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  gtk_init(&argc, &argv);
  quelby::Probe probe;
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), quelby::onInput, &probe);
  gtk_main();
  return 0;
}
