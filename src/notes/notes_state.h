// The window-notes module: the top-window finder, title matching, the
// bottom-right placement and the notes tool's process-wide state.
//
// findTopTitle walks the top-level windows in Z order from the top and takes
// the first one that is not the notes window itself, has both WS_VISIBLE and
// WS_BORDER and has a non-empty title. matchTitle then finds the note whose
// title equals that title exactly; the highest of the first 24 positions wins.
#pragma once

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/types.h"
#include "store/notes_store.h"

namespace quelby {

// WS_VISIBLE | WS_BORDER: a window counts only with both bits set.
inline constexpr std::uint32_t kVisibleBorderedMask = kWsVisibleStyle | kWsBorderStyle;
// Only the first 24 notes are matched (and saved): an entry table has 24 rows.
inline constexpr int kMatchedNotes = 24;
// The notes window's outer bottom-right corner sits this far from the screen's edges.
inline constexpr int kCornerGapTwips = 700;

// True when the window's style has both WS_VISIBLE and WS_BORDER.
bool isVisibleBordered(Desktop& desktop, Handle window);

// The title (program text) of the first qualifying top-level window, or the
// empty text when none qualifies. `own` is the notes window, never taken.
std::string findTopTitle(Desktop& desktop, const CodePage& codePage, Handle own);

// 0 when `title` is empty or equals none of positions 0 to 23 of
// `noteTitles`; otherwise the highest matching position plus one (1 to 24).
// A position beyond the end of the list reads as the empty text.
int matchTitle(const std::string& title, const std::vector<std::string>& noteTitles);

// Left and top (twips) that put a window of the given outer size 700 twips
// from the right and bottom edges of the whole screen.
struct Placement {
  int left = 0;
  int top = 0;
  friend bool operator==(const Placement&, const Placement&) = default;
};
Placement bottomRightPlacement(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

// The notes tool's state that outlives the notes window: the title found on
// top by the last check, and the notes tables with their list files.
class NotesState {
 public:
  NotesState(Files& files, const CodePage& codePage) : store_(files, codePage) {}

  // Empty at program start; set by every run of the finder.
  std::string currentTitle;

  NotesStore& store() { return store_; }

 private:
  NotesStore store_;
};

}  // namespace quelby
