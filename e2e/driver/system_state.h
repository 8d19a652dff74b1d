// What the program leaves in the system: the clipboard, and (for this
// process) its GDI objects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quelby::e2e {

// The formats on the clipboard now (CF_BITMAP 2, CF_UNICODETEXT 13, ...).
std::vector<unsigned> clipboardFormats();
// The size in pixels of the bitmap on the clipboard, if it holds one.
struct BitmapSize {
  int width = 0;
  int height = 0;
};
std::optional<BitmapSize> clipboardBitmapSize();
// The clipboard's text (UTF-8), if it holds text.
std::optional<std::string> clipboardText();
// The clipboard's CF_TEXT, the text in the ANSI code page as the system
// converts it for programs that read that format, if it holds text.
std::optional<std::string> clipboardAnsiText();
// Puts text on the clipboard (to see a later change replace it).
void setClipboardText(const std::string& text);
// Who holds the clipboard open (its window, that window's thread, process and
// image) and who owns its contents, for messages. A hold without a window
// cannot be traced to its process; under Wine it does not keep the driver's
// own opening (also without a window) from succeeding either, so a hold that
// stops the driver names its window. Every step above that finds the
// clipboard held prints this, and fails with it when the hold outlasts its
// wait.
std::string clipboardHolder();
// Counts up by one on every change of the clipboard.
std::uint32_t clipboardSequence();

// The number of GDI objects this process holds. Wine returns 0 from
// GetGuiResources, so every value 1..0xFFFF is tried with GetObjectType.
// It works only for the calling process.
int countOwnGdiObjects();

}  // namespace quelby::e2e
