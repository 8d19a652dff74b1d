// Which window is on top, and which note belongs to it.
//
// findTopTitle walks the top-level windows in Z order from the top and takes
// the first one that is not the notes window itself, has both WS_VISIBLE and
// WS_BORDER and has a non-empty title. matchTitle then finds the note whose
// title equals that title exactly; the highest of the first 24 positions wins.
#pragma once

#include <cstdint>
#include <string>

#include "platform/codepage.h"
#include "platform/desktop.h"
#include "platform/types.h"
#include "store/notes_store.h"

namespace quelby {

// WS_VISIBLE | WS_BORDER: a window counts only with both bits set.
inline constexpr std::uint32_t kVisibleBorderedMask = kWsVisibleStyle | kWsBorderStyle;
// Only the first 24 notes are matched (and saved): an entry table has 24 rows.
inline constexpr int kMatchedNotes = 24;

// True when the window's style has both WS_VISIBLE and WS_BORDER.
bool isVisibleBordered(Desktop& desktop, Handle window);

// The title (program text) of the first qualifying top-level window, or the
// empty text when none qualifies. `own` is the notes window, never taken.
std::string findTopTitle(Desktop& desktop, const CodePage& codePage, Handle own);

// 0 when `title` is empty or equals the title of none of the notes at
// positions 0 to 23; otherwise the highest matching position plus one (1 to
// 24). A position beyond the end of the notes has the empty title.
int matchTitle(const std::string& title, const NoteList& notes);

}  // namespace quelby
