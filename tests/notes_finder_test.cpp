// The top-window finder, title matching and the bottom-right placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notes/bottom_right_placement.h"
#include "notes/top_window_finder.h"
#include "platform/window_title.h"
#include "platform/sim/sim_platform.h"

using namespace quelby;
using namespace quelby::sim;

namespace {

// The caption style contains the border bit, so a window with this style passes isVisibleBordered
// and needs just a title to be found.
constexpr std::uint32_t kTitled = kWsVisibleStyle | kWsCaptionStyle;

// `expected` is a position counted from 1; 0 stands for no match.
struct MatchCase {
  const char* what;
  std::string title;
  std::vector<std::string> list;
  int expected;
};

// `at` counts from 0, so listOf(24, 23, ...) puts the title last, where matchTitle reports it as
// 24. The filler items differ from each other and from the title.
std::vector<std::string> listOf(int count, int at, const std::string& title) {
  std::vector<std::string> list;
  for (int i = 0; i < count; ++i) list.push_back(i == at ? title : "other " + std::to_string(i));
  return list;
}

TEST(matchTitle, ExactHighestOfTheFirstTwentyFour) {
  const MatchCase cases[] = {
      {"no list", "Editor", {}, 0},
      {"single match", "Editor", {"Editor"}, 1},
      {"case counts", "editor", {"Editor"}, 0},
      {"trailing space counts", "Editor ", {"Editor"}, 0},
      {"leading space counts", "Editor", {" Editor"}, 0},
      {"highest position wins", "Editor", {"a", "Editor", "b", "c", "Editor"}, 5},
      {"empty title never matches empty items", "", {"", "", ""}, 0},
      {"three different items", "Editor", {"a", "b", "c"}, 0},
      {"position 23 is matched", "Editor", listOf(24, 23, "Editor"), 24},
      {"position 24 is never matched", "Editor", listOf(25, 24, "Editor"), 0},
      {"a match before 24 beats one beyond", "Editor", [] {
         // Two equal titles at indexes 2 and 27 of 30. The highest position would win, but index
         // 27 lies outside the first 24, so the answer is 2 + 1 = 3.
         auto l = listOf(30, 2, "Editor");
         l[27] = "Editor";
         return l;
       }(), 3},
  };
  for (const auto& c : cases) {
    NoteList notes;
    for (const std::string& title : c.list) notes.push_back({title, "text of " + title});
    EXPECT_EQ(matchTitle(c.title, notes), c.expected) << c.what;
  }
}

TEST(bottomRightPlacement, LeavesSevenHundredTwipsToTheEdges) {
  // Left and top are the screen size less the window size less 700: 19200 - 3360 - 700 = 15140 and
  // 12000 - 2220 - 700 = 9080. The result is not held at zero, so 1000 - 2000 - 700 gives -1700.
  struct Case {
    int sw, sh, w, h;
    Placement expected;
  } cases[] = {
      {19200, 12000, 3360, 2220, {15140, 9080}},
      {15360, 11520, 5000, 4000, {9660, 6820}},
      {1000, 1000, 2000, 2000, {-1700, -1700}},  // a window larger than the screen
  };
  for (const auto& c : cases) EXPECT_EQ(bottomRightPlacement(c.sw, c.sh, c.w, c.h), c.expected);
}

// Builds a stack of windows on the simulated desktop and runs the finder over it. A newly added
// window lies on top, so the last one added is the first one met, and the order of own() and add()
// calls in a test sets the order of the walk.
class FinderTest : public ::testing::Test {
 protected:
  // The notes window itself: a normal captioned window of this process.
  Handle own() {
    // Created on first use, so a test decides the window's place in the stack by when it first
    // calls own(). find() calls it too and would otherwise put it on top. Clearing `foreign` makes
    // it a window of this process.
    if (!own_) {
      own_ = sim.ui.addForeign("Navigation Notes", kTitled);
      sim.ui.find(own_)->foreign = false;
    }
    return own_;
  }
  std::string find() { return findTopTitle(sim.desktop, sim.codePage, own()); }
  Handle add(const std::string& title, std::uint32_t style = kTitled) { return sim.ui.addForeign(title, style); }

  SimPlatform sim;
  Handle own_ = 0;
};

TEST_F(FinderTest, IsVisibleBorderedNeedsBothBits) {
  // A caption is the border bit plus the dialog-frame bit. That is why the caption style passes
  // while the dialog-frame style alone does not.
  struct Case {
    std::uint32_t style;
    bool expected;
  } cases[] = {
      {kWsVisibleStyle | kWsBorderStyle, true},
      {kWsVisibleStyle | kWsCaptionStyle, true},
      {kWsVisibleStyle | kWsCaptionStyle | kWsMinimizeStyle, true},
      {kWsVisibleStyle | kWsPopupStyle, false},
      {kWsCaptionStyle, false},
      {kWsVisibleStyle | kWsDlgFrameStyle, false},
      {0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isVisibleBordered(sim.desktop, add("w", c.style)), c.expected) << c.style;
  EXPECT_FALSE(isVisibleBordered(sim.desktop, 0xDEAD0));  // no such window
}

TEST_F(FinderTest, TakesTheFirstQualifyingWindowFromTheTop) {
  add("Below");
  add("Target");
  own();  // the notes window on top is passed over
  EXPECT_EQ(find(), "Target");
}

TEST_F(FinderTest, PassesOverHiddenBorderlessAndUntitledWindows) {
  own();
  add("Target");
  // Each of the three windows above "Target" fails one condition: not visible, no border, no
  // title.
  add("Hidden", kWsCaptionStyle);
  add("Popup", kWsVisibleStyle | kWsPopupStyle);
  add("", kTitled);
  EXPECT_EQ(find(), "Target");
}

TEST_F(FinderTest, AMinimizedWindowIsNotExcluded) {
  own();
  add("Target");
  add("Minimized", kTitled | kWsMinimizeStyle);
  EXPECT_EQ(find(), "Minimized");
}

TEST_F(FinderTest, NothingQualifyingYieldsTheEmptyTitle) {
  own();
  add("Hidden", kWsCaptionStyle);
  add("", kTitled);
  EXPECT_EQ(find(), "");
}

TEST_F(FinderTest, ItNeverFindsItself) {
  own();
  EXPECT_EQ(find(), "");
}

TEST_F(FinderTest, AWindowVanishingMidWalkEndsItEmpty) {
  own();
  add("Target");
  const Handle gone = add("Vanishing");
  // The hook runs inside find(), just before a title is read, so the window disappears after the
  // walk has reached it. Comparing the handle confines the removal to that one window.
  sim.desktop.beforeTitleRead = [&](Handle w) {
    if (w == gone) sim.ui.removeWindow(gone);
  };
  // The stale handle has no next window: the walk ends with nothing found.
  EXPECT_EQ(find(), "");
  sim.desktop.beforeTitleRead = nullptr;
  EXPECT_EQ(find(), "Target");  // the next run starts afresh
}

TEST_F(FinderTest, TitlesComeThroughTheAnsiCodePage) {
  own();
  add("Caf\xC3\xA9 \xE2\x82\xAC");        // é and € are in Windows-1252
  EXPECT_EQ(find(), "Caf\xC3\xA9 \xE2\x82\xAC");
  // Two characters of three bytes each: the replacement is made per character, so two question
  // marks come back and not six.
  add("\xE6\x97\xA5\xE6\x9C\xAC");        // not in the code page: "?" each
  EXPECT_EQ(find(), "??");
}

TEST_F(FinderTest, AWalkFromATopMostWindowSeesTheWindowsBelowItsBand) {
  add("Target");
  own();
  // The zeros for position and size are ignored because of the no-move and no-size flags; the call
  // changes just the stacking band.
  sim.desktop.setWindowPos(own(), kHwndTopMost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate);
  EXPECT_EQ(find(), "Target");
}

}  // namespace

TEST_F(FinderTest, ReadsATitleOfAnyLengthWhole) {
  // Titles at and around the sizes the read grows through, and one past the
  // longest title read, which is cut there.
  for (const std::size_t length : {1u, 254u, 255u, 256u, 1023u, 1024u, 10000u, 70000u}) {
    std::string title(length, 'a');
    // A distinct last character shows up a read that loses or repeats the end of the title. In a
    // title past the limit it falls in the part that is cut off.
    title.back() = 'z';
    const Handle w = add(title);
    const std::string read = readWindowTitle(sim.desktop, sim.codePage, w);
    if (length <= static_cast<std::size_t>(kLongestWindowTitle))
      EXPECT_EQ(read, title) << length;
    else
      EXPECT_EQ(read, title.substr(0, kLongestWindowTitle)) << length;
    // Removed again so that the next length starts from the same desktop.
    sim.ui.removeWindow(w);
  }
  EXPECT_EQ(readWindowTitle(sim.desktop, sim.codePage, 0xDEAD0), "");
}
