// A whole day of use on the simulated clock: the notes window runs all day
// while the user moves between windows, the zoom window follows the pointer
// for stretches, the demo tour runs and the password typer types its entry
// into the browser again and again. Every hour, at the same point of its
// schedule, nothing the program holds may have grown (timers, windows, list
// items, contexts and bitmaps, pending posts, running sequences), and every
// list file must still hold the bytes its last save wrote.
//
// The day is 24 rounds of one virtual hour. The zoom window is open for
// 15 minutes of each hour (3000 ticks of 300 ms, 72000 in the day) and closed
// for the rest; the notes window's 700-ms check runs the whole hour except
// for the demo tour's 20 s, at whose end the tour unloads it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "notes/notes_window.h"
#include "password/password_window.h"
#include "platform/sim/sim_platform.h"
#include "shell/app.h"
#include "shell/main_window.h"
#include "zoom/spot_zoom.h"

using namespace quelby;
using namespace quelby::sim;

namespace {

constexpr double kHour = 3600;
constexpr double kZoomStretch = 15 * 60;
constexpr int kSequencesPerHour = 4;

// What the program holds at one point of the hour's schedule.
struct Holdings {
  int liveTimers = 0, enabledTimers = 0, windows = 0, loadedWindows = 0;
  int dcs = 0, bitmaps = 0, gdiFaults = 0;
  std::size_t posts = 0;
  std::size_t noteTitles = 0, noteTexts = 0;
  int sequences = 0;
  int clipboardItems = 0;

  bool operator==(const Holdings&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Holdings& h) {
  return os << "timers " << h.liveTimers << " (enabled " << h.enabledTimers << "), windows " << h.windows
            << " (loaded " << h.loadedWindows << "), DCs " << h.dcs << ", bitmaps " << h.bitmaps << ", GDI faults "
            << h.gdiFaults << ", posts " << h.posts << ", note items " << h.noteTitles << "/" << h.noteTexts
            << ", sequences " << h.sequences << ", clipboard items " << h.clipboardItems;
}

class SimulatedDayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim.gdi.paintTestPattern();
    sim.gdi.cursor = {640, 400};  // away from the left edge, where the zoom would ask
    browser = sim.ui.addForeign("Log in - Browser");
    mail = sim.ui.addForeign("Mail");
    editor = sim.ui.addForeign("Editor");
    app.start();
  }

  SimFormPeer& main() { return sim.window("frmMain"); }
  SimFormPeer& navi() { return sim.window("NotesWindow"); }
  SimFormPeer& pass() { return sim.window("PasswordWindow"); }
  void run(double seconds) { sim.loop.runFor(seconds); }
  // A menu of the launcher, brought back from the tray first when hidden.
  void menu(const std::string& item) {
    if (!main().visible()) {
      ASSERT_TRUE(sim.shell.mouseEvent(kWmLButtonDblClk));
    }
    ASSERT_TRUE(main().visible());
    main().userMenu(item);
  }

  // The notes window, opened from the menu; the user's editor on top again.
  void openNotes() {
    menu("menuNavi");
    sim.ui.activate(editor);
    run(1);
  }

  // The day's saves: a note for the editor, written by the notes window, and
  // the browser's log-in, written by the password window's editor.
  void saveLists() {
    openNotes();
    sim.ui.activate(mail);
    run(1);
    navi().userRestore();
    navi().userType("txtCmnt", "answer before noon");
    navi().userClick("cmdSave", 0);
    sim.ui.activate(editor);
    run(1);
    navi().userRestore();
    navi().userType("txtCmnt", "save often");
    navi().userClick("cmdSave", 0);
    ASSERT_EQ(navi().form()("lstApp").items().size(), 2u);

    menu("menuPass");
    pass().userClick("cmdSetup");
    pass().userType("AppName", "Browser");
    pass().userType("LogInName", "sam");
    pass().userType("CombLog", "Tab");
    pass().userType("CombPass", "Enter");
    pass().userType("Password", "Day-Long-Secret-7");
    sim.loop.answer(kIdYes);
    pass().userClick("cmdSave");
    ASSERT_EQ(sim.loop.boxes().size(), 1u);
    sim.loop.clearBoxes();
    pass().userClose();
    run(1);

    for (const std::string& name : sim.files.names())
      if (!sim.files.isFolder(name)) saved[name] = sim.files.content(name);
    savedReplaces = sim.files.replaces;
  }

  // Opens the password window from the launcher and types the entry into
  // the browser, which the user worked in a moment before.
  void typeLogIn() {
    sim.ui.activate(browser);
    if (!sim.loaded("PasswordWindow")) menu("menuPass");
    sim.ui.activate(browser);
    run(0.5);
    if (pass().state() == WindowState::Minimized) pass().userRestore();  // its taskbar button
    const std::string before = sim.keyboard.received(browser);
    pass().userClick("cmdNavi", 0);
    ASSERT_EQ(sim.keyboard.received(browser), before + "sam\tDay-Long-Secret-7\r");
  }

  Holdings holdings() {
    Holdings h;
    h.liveTimers = sim.loop.liveTimers();
    h.enabledTimers = sim.loop.enabledTimers();
    h.windows = sim.ui.liveWindows();
    h.loadedWindows = app.loadedWindows();
    h.dcs = sim.gdi.liveDcs();
    h.bitmaps = sim.gdi.liveBitmaps();
    h.gdiFaults = sim.gdi.faults();
    h.posts = sim.loop.pendingPosts();
    if (sim.loaded("NotesWindow")) {
      h.noteTitles = navi().form()("lstApp").items().size();
      h.noteTexts = navi().form()("lstCmnt").items().size();
    }
    h.sequences = sim.loaded("PasswordWindow") ? app.typist().running() : -1;
    h.clipboardItems = static_cast<int>(sim.clipboard.contents().size());
    return h;
  }

  // Every file as the last save left it, and no write since.
  ::testing::AssertionResult filesAsSaved() {
    std::map<std::string, std::string> now;
    for (const std::string& name : sim.files.names())
      if (!sim.files.isFolder(name)) now[name] = sim.files.content(name);
    if (sim.files.replaces != savedReplaces)
      return ::testing::AssertionFailure() << sim.files.replaces - savedReplaces << " writes since the last save";
    if (now.size() != saved.size()) return ::testing::AssertionFailure() << now.size() << " files, saved " << saved.size();
    for (const auto& [name, bytes] : saved) {
      auto it = now.find(name);
      if (it == now.end()) return ::testing::AssertionFailure() << name << " is gone";
      if (it->second != bytes) return ::testing::AssertionFailure() << name << " changed";
    }
    return ::testing::AssertionSuccess();
  }

  // One hour of the day, starting and ending with the notes window open on
  // the editor's note and the password window closed.
  void hour(int number) {
    const double start = sim.loop.now();

    // The zoom window follows the pointer round the screen for 15 minutes.
    menu("menuZoom");
    ASSERT_TRUE(sim.loaded("SpotZoom"));
    sim.ui.activate(editor);
    for (int i = 0; i < 90; ++i) {
      sim.gdi.cursor = {80 + (i * 97 + number * 31) % 1150, 20 + (i * 53) % 760};
      run(kZoomStretch / 90);
    }
    app.spotZoom().unload();
    run(1);
    ASSERT_FALSE(sim.loaded("SpotZoom"));

    // The user switches between windows; the note comes and goes.
    for (int i = 0; i < 10; ++i) {
      sim.ui.activate(i % 2 ? mail : editor);
      run(60);
    }

    // The log-in is typed a few times, with the notes window watching.
    for (int i = 0; i < kSequencesPerHour; ++i) {
      typeLogIn();
      run(120);
    }
    pass().userClose();
    run(1);

    // The demo tour; at its end it unloads the tool windows, the notes
    // window among them, which the user opens again.
    sim.ui.activate(editor);
    menu("menuDemo");
    run(21);
    ASSERT_FALSE(sim.loaded("NotesWindow"));
    ASSERT_FALSE(sim.loaded("SpotZoom"));
    openNotes();

    // The rest of the hour on the editor.
    run(start + kHour - sim.loop.now());
    sim.keyboard.clear();
  }

  SimPlatform sim;
  App app{sim.services};
  Handle browser = 0, mail = 0, editor = 0;
  std::map<std::string, std::string> saved;
  int savedReplaces = 0;
};

TEST_F(SimulatedDayTest, TwentyFourHoursLeaveEverythingAsTheFirstHourDid) {
  saveLists();
  ASSERT_TRUE(filesAsSaved());
  ASSERT_EQ(saved.count("navilist.dat"), 1u);
  ASSERT_EQ(saved.count("palist.dat"), 1u);
  const double dayStart = sim.loop.now();

  hour(0);
  const Holdings first = holdings();
  EXPECT_EQ(first.noteTitles, 2u);
  EXPECT_EQ(first.sequences, -1) << "the password window is closed at the end of each hour";
  EXPECT_EQ(first.dcs, 0);
  EXPECT_EQ(first.posts, 0u);
  EXPECT_EQ(app.notesWindow().noteIndex(), 2) << "the editor's note is shown";
  ASSERT_TRUE(filesAsSaved());

  for (int h = 1; h < 24; ++h) {
    SCOPED_TRACE("hour " + std::to_string(h + 1));
    hour(h);
    ASSERT_EQ(holdings(), first);
    ASSERT_TRUE(filesAsSaved());
    ASSERT_TRUE(sim.loop.boxes().empty()) << sim.loop.boxes().front().request.text;
  }
  EXPECT_GE(sim.loop.now() - dayStart, 24 * kHour);
  EXPECT_EQ(sim.gdi.faults(), 0);
  EXPECT_EQ(app.notesWindow().noteIndex(), 2);
  // About 3000 zoom ticks an hour: each reads the pointer once.
  EXPECT_GE(sim.gdi.cursorReads, 24 * 2990);
}

}  // namespace
