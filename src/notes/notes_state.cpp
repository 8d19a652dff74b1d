#include "notes/notes_state.h"

#include <string_view>

namespace quelby {

bool isVisibleBordered(Desktop& desktop, Handle window) {
  const auto style = static_cast<std::uint32_t>(desktop.getWindowLongA(window, kGwlStyle));
  return (style & kVisibleBorderedMask) == kVisibleBorderedMask;
}

std::string findTopTitle(Desktop& desktop, const CodePage& codePage, Handle own) {
  for (Handle w = desktop.getWindow(own, kGwHwndFirst); w != 0; w = desktop.getWindow(w, kGwHwndNext)) {
    if (w == own || !isVisibleBordered(desktop, w)) continue;
    // The length is only an upper bound; the copy's count says how much is real.
    const int n = desktop.getWindowTextLengthA(w);
    if (n < 0) continue;
    std::string buffer(static_cast<std::size_t>(n) + 1, '\0');
    const int copied = desktop.getWindowTextA(w, buffer.data(), n + 1);
    // 0: no title, or the window vanished during the walk. The buffer is
    // looked at only after a positive count.
    if (copied <= 0) continue;
    std::string_view text(buffer.data(), buffer.size());
    text = text.substr(0, text.find('\0'));
    return codePage.fromAnsi(text);
  }
  return {};
}

int matchTitle(const std::string& title, const std::vector<std::string>& noteTitles) {
  int index = 0;
  if (title.empty()) return index;
  const int count = static_cast<int>(noteTitles.size());
  for (int i = 1; i <= kMatchedNotes; ++i)
    if (i - 1 < count && noteTitles[static_cast<std::size_t>(i - 1)] == title) index = i;
  return index;
}

Placement bottomRightPlacement(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
  return {screenWidth - windowWidth - kCornerGapTwips, screenHeight - windowHeight - kCornerGapTwips};
}

}  // namespace quelby
