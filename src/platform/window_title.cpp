#include "platform/window_title.h"

#include <string_view>

namespace quelby {

std::string readWindowTitle(Desktop& desktop, const CodePage& codePage, Handle window) {
  int size = 256;
  for (;;) {
    std::string buffer(static_cast<std::size_t>(size), '\0');
    const int copied = desktop.getWindowTextA(window, buffer.data(), size);
    // 0: no title, or the window vanished.
    if (copied <= 0) return {};
    // A count short of size-1 is the whole title; a full buffer may be a cut one.
    if (copied < size - 1 || size > kLongestWindowTitle) {
      std::string_view text(buffer.data(), static_cast<std::size_t>(copied));
      text = text.substr(0, text.find('\0'));
      return codePage.fromAnsi(text);
    }
    size = size * 4 > kLongestWindowTitle + 1 ? kLongestWindowTitle + 1 : size * 4;
  }
}

}  // namespace quelby
