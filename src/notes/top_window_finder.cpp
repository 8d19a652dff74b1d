/*
 * Two steps without state of their own: a walk over the desktop's windows yields a title, and a
 * comparison turns a title into a note number.
 */
#include "notes/top_window_finder.h"

#include "platform/window_title.h"

namespace quelby {

bool isVisibleBordered(Desktop& desktop, Handle window) {
  const auto style = static_cast<std::uint32_t>(desktop.getWindowLongA(window, kGwlStyle));
  return (style & kVisibleBorderedMask) == kVisibleBorderedMask;
}

std::string findTopTitle(Desktop& desktop, const CodePage& codePage, Handle own) {
  for (Handle w = desktop.getWindow(own, kGwHwndFirst); w != 0; w = desktop.getWindow(w, kGwHwndNext)) {
    if (w == own || !isVisibleBordered(desktop, w)) continue;
    std::string title = readWindowTitle(desktop, codePage, w);
    // No title, or the window vanished during the walk: the walk goes on.
    if (title.empty()) continue;
    return title;
  }
  return {};
}

int matchTitle(const std::string& title, const NoteList& notes) {
  int index = 0;
  if (title.empty()) return index;
  const int count = static_cast<int>(notes.size());
  // The loop does not stop at a match, so a later duplicate replaces an earlier one: equal titles
  // at positions 2 and 5 give 6.
  for (int i = 1; i <= kMatchedNotes; ++i)
    if (i - 1 < count && notes[static_cast<std::size_t>(i - 1)].title == title) index = i;
  return index;
}

}  // namespace quelby
