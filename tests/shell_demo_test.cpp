// The demo tour on the simulated clock: its timeline, a new start during a
// tour, Exit during a tour, windows the user closed before their step, and
// the notes window's own search when a note matched before the start.
#include <gtest/gtest.h>

#include <string>

#include "notes/notes_window.h"
#include "platform/sim/sim_platform.h"
#include "shell/app.h"
#include "shell/main_window.h"
#include "store_test_util.h"
#include "zoom/spot_zoom.h"

using namespace quelby;
using namespace quelby::sim;

namespace {

constexpr const char* kStartText = "This is Demo how to use Quelby.";
constexpr const char* kNavigationText = "This Comment Window is Demo for Navigation.";
constexpr const char* kZoomText = "This is Demo for Zoom";
constexpr const char* kPasswordText = "This is Demo for Password";

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pointer well away from the left edge, where the zoom window would ask.
    sim.gdi.cursor = {640, 400};
    app.start();
  }
  SimFormPeer& main() { return sim.window("frmMain"); }
  Form& notesForm() { return sim.window("NotesWindow").form(); }
  std::string comment() { return notesForm()("lblCmnt").text(); }
  Timer& timer1() { return main().form().timer("Timer1"); }
  std::int16_t step() { return app.mainWindow().demoStep(); }
  bool open(const char* name) { return sim.loaded(name) && sim.window(name).visible(); }
  // Runs the loop up to `t` seconds after `start`.
  void runTo(double t) { sim.loop.runFor(start + t - sim.loop.now()); }
  void demo() {
    start = sim.loop.now();
    main().userMenu("menuDemo");
  }
  void tray(std::uint32_t msg) { ASSERT_TRUE(sim.shell.mouseEvent(msg)); }

  SimPlatform sim;
  App app{sim.services};
  double start = 0;
};

TEST_F(DemoTest, NoTourBeforeDemoIsChosen) {
  EXPECT_EQ(step(), 0);
  EXPECT_FALSE(timer1().enabled());
  sim.loop.runFor(30);
  EXPECT_FALSE(sim.loaded("NotesWindow"));
  EXPECT_EQ(app.loadedWindows(), 1);
}

TEST_F(DemoTest, TheTourRunsTwentySecondsFiveApart) {
  sim.loop.runFor(3.25);  // the tour starts whenever the user chooses it
  demo();

  // 0 s: the notes window as the comment window at the bottom-right corner.
  EXPECT_EQ(step(), 1);
  EXPECT_TRUE(timer1().enabled());
  ASSERT_TRUE(open("NotesWindow"));
  EXPECT_EQ(sim.window("NotesWindow").state(), WindowState::Normal);
  EXPECT_TRUE(sim.window("NotesWindow").topMost());
  EXPECT_TRUE(notesForm()("FrameFind").visible());
  EXPECT_FALSE(notesForm()("RemoveCheck").visible());
  EXPECT_EQ(comment(), kStartText);
  EXPECT_FALSE(notesForm().timer("tmrFind").enabled()) << "no note matches: the notes window's search stops";
  EXPECT_TRUE(main().visible()) << "the tour neither shows nor hides the main window";

  runTo(4.9);
  EXPECT_EQ(comment(), kStartText);
  EXPECT_EQ(step(), 1);

  runTo(5);
  EXPECT_EQ(comment(), kNavigationText);
  EXPECT_EQ(step(), 2);
  EXPECT_FALSE(sim.loaded("SpotZoom"));

  runTo(10);
  EXPECT_TRUE(open("SpotZoom"));
  EXPECT_FALSE(sim.loaded("PasswordWindow"));
  EXPECT_EQ(comment(), kZoomText);
  EXPECT_EQ(step(), 3);

  runTo(15);
  EXPECT_FALSE(sim.loaded("SpotZoom"));
  EXPECT_TRUE(open("PasswordWindow"));
  EXPECT_EQ(comment(), kPasswordText);
  EXPECT_EQ(step(), 4);

  runTo(19.9);
  EXPECT_TRUE(open("PasswordWindow"));
  EXPECT_TRUE(open("NotesWindow"));

  runTo(20);
  EXPECT_FALSE(sim.loaded("PasswordWindow"));
  EXPECT_FALSE(sim.loaded("NotesWindow"));
  EXPECT_FALSE(sim.loaded("SpotZoom"));
  EXPECT_FALSE(timer1().enabled());
  EXPECT_EQ(step(), 4);
  EXPECT_TRUE(main().visible());
  EXPECT_EQ(app.loadedWindows(), 1);
  EXPECT_TRUE(sim.loop.boxes().empty()) << "the tour reports nothing";

  // Nothing more happens until Demo is chosen again.
  runTo(60);
  EXPECT_EQ(app.loadedWindows(), 1);
  EXPECT_EQ(step(), 4);

  // The next tour starts from the beginning.
  demo();
  EXPECT_EQ(step(), 1);
  EXPECT_EQ(comment(), kStartText);
  runTo(20);
  EXPECT_EQ(app.loadedWindows(), 1);
}

TEST_F(DemoTest, DemoDuringATourStartsAgainAtStepOne) {
  demo();
  runTo(12);  // the zoom window is open, step 3 is next
  ASSERT_TRUE(open("SpotZoom"));
  demo();  // again, at 12 s
  EXPECT_EQ(step(), 1);
  EXPECT_EQ(comment(), kStartText);
  EXPECT_TRUE(open("SpotZoom")) << "what the earlier run opened stays open";

  // A fresh period: nothing at 15 s of the first run (3 s into the new one).
  runTo(4.9);
  EXPECT_EQ(comment(), kStartText);
  EXPECT_FALSE(sim.loaded("PasswordWindow"));
  runTo(5);
  EXPECT_EQ(comment(), kNavigationText);
  EXPECT_TRUE(open("SpotZoom"));
  runTo(10);
  EXPECT_EQ(comment(), kZoomText);
  EXPECT_TRUE(open("SpotZoom"));
  runTo(15);
  EXPECT_FALSE(sim.loaded("SpotZoom")) << "the new run's step closes it";
  EXPECT_TRUE(open("PasswordWindow"));
  runTo(20);
  EXPECT_EQ(app.loadedWindows(), 1);
  EXPECT_FALSE(timer1().enabled());
}

TEST_F(DemoTest, ExitDuringATourStopsItWhereItIs) {
  demo();
  runTo(11);
  ASSERT_TRUE(open("SpotZoom"));
  main().choosePopup("mnuPopMenuExit");
  tray(kWmRButtonUp);
  EXPECT_FALSE(sim.loaded("frmMain"));
  EXPECT_EQ(sim.shell.iconCount(), 0);

  runTo(40);
  EXPECT_TRUE(open("SpotZoom")) << "the windows the tour opened stay open";
  EXPECT_TRUE(open("NotesWindow"));
  EXPECT_FALSE(sim.loaded("PasswordWindow"));
  EXPECT_EQ(comment(), kZoomText);
  EXPECT_EQ(step(), 3);
  EXPECT_FALSE(sim.loop.quitRequested());

  // The process ends with the last of them.
  sim.window("NotesWindow").userClose();
  app.spotZoom().unload();  // the zoom window closes itself (left edge, No)
  EXPECT_TRUE(sim.loop.quitRequested());
}

TEST_F(DemoTest, WindowsTheUserClosedAreSimplyNotThereToUnload) {
  demo();
  runTo(12);
  app.spotZoom().unload();  // closed before its unload step
  runTo(15);
  EXPECT_FALSE(sim.loaded("SpotZoom"));
  EXPECT_TRUE(open("PasswordWindow"));
  EXPECT_EQ(comment(), kPasswordText);
  sim.window("PasswordWindow").userClose();
  runTo(20);
  EXPECT_FALSE(sim.loaded("PasswordWindow"));
  EXPECT_FALSE(sim.loaded("NotesWindow"));
  EXPECT_EQ(app.loadedWindows(), 1);
  EXPECT_FALSE(timer1().enabled());
}

TEST_F(DemoTest, TheNotesWindowClosedMidTourIsLoadedAgainByTheNextWrite) {
  demo();
  runTo(7);
  sim.window("NotesWindow").userClose();
  ASSERT_FALSE(sim.loaded("NotesWindow"));

  runTo(10);
  // The write reached the single instance: loaded (its load event ran and
  // started its search), not shown.
  ASSERT_TRUE(sim.loaded("NotesWindow"));
  EXPECT_FALSE(sim.window("NotesWindow").visible());
  EXPECT_EQ(comment(), kZoomText);
  EXPECT_TRUE(notesForm().timer("tmrFind").enabled());
  EXPECT_TRUE(open("SpotZoom"));

  runTo(15);
  EXPECT_FALSE(sim.window("NotesWindow").visible());
  EXPECT_EQ(comment(), kPasswordText);

  runTo(20);
  EXPECT_FALSE(sim.loaded("NotesWindow")) << "step 4 unloads it again";
  EXPECT_EQ(app.loadedWindows(), 1);
}

class DemoWithNoteTest : public DemoTest {
 protected:
  void SetUp() override {
    std::array<std::string, kColumns> row{};
    row[0] = "Editor";
    row[4] = "Save with Ctrl+S";
    sim.files.put("navilist.dat", quelby::testing::fileImage({{10, quelby::testing::record(row)}}));
    editor = sim.ui.addForeign("Editor");
    DemoTest::SetUp();
    // The notes window's find cycle matches the editor's note, then the user
    // closes the window: noteIndex stays 1.
    main().userMenu("menuNavi");
    sim.ui.activate(editor);
    sim.loop.runFor(1);
    ASSERT_EQ(app.notesWindow().noteIndex(), 1);
    sim.window("NotesWindow").userClose();
    tray(kWmLButtonDblClk);
  }
  Handle editor = 0;
};

TEST_F(DemoWithNoteTest, TheSearchKeepsRunningAndReplacesTheText) {
  sim.ui.activate(editor);  // the user's editor stays on top
  demo();
  EXPECT_EQ(comment(), kStartText);
  EXPECT_TRUE(notesForm().timer("tmrFind").enabled()) << "a note matched: the resize rule leaves the search on";
  runTo(1);
  EXPECT_EQ(comment(), "Save with Ctrl+S");
  runTo(5);
  EXPECT_EQ(comment(), kNavigationText);
  runTo(6);
  EXPECT_EQ(comment(), "Save with Ctrl+S");
  runTo(20);
  EXPECT_FALSE(sim.loaded("NotesWindow"));
  EXPECT_EQ(app.loadedWindows(), 1);
}

TEST_F(DemoWithNoteTest, TheSearchHidesTheTextWhenNothingMatches) {
  // The main window is on top: no note for it.
  demo();
  EXPECT_EQ(comment(), kStartText);
  runTo(1);
  EXPECT_EQ(app.notesWindow().noteIndex(), 0);
  EXPECT_EQ(sim.window("NotesWindow").state(), WindowState::Minimized);
  EXPECT_FALSE(notesForm()("FrameFind").visible());
  runTo(20);
  EXPECT_FALSE(sim.loaded("NotesWindow"));
}

TEST_F(DemoTest, ATourStepDuringTheNotesWindowsFailedLoadMessageEndsTheTourCleanly) {
  demo();
  runTo(16);
  sim.window("NotesWindow").userClose();
  // Step 4 loads the notes window again to write into it; its file cannot be
  // read, and the user reads the message for six seconds, so the tour's next
  // tick runs step 4 again inside the load and unloads the window.
  sim.files.holdOpen("navilist.dat");
  sim.loop.answer(kIdOk, 6);
  runTo(30);
  // The rest of the outer step writes into the window once more, which loads
  // it (and tells the failure) again before the step unloads it.
  EXPECT_EQ(sim.loop.boxes().size(), 2u);
  EXPECT_FALSE(sim.loaded("NotesWindow"));
  EXPECT_FALSE(sim.loaded("PasswordWindow"));
  EXPECT_FALSE(timer1().enabled());
  EXPECT_EQ(app.loadedWindows(), 1);
}

}  // namespace
