#include "platform/win32/win32_codepage.h"

#include <windows.h>

#include <climits>
#include <string>

namespace quelby::win32 {

namespace {

// Both directions go through UTF-16, the system's own text form. Lengths are
// passed explicitly, so embedded NULs survive.
std::wstring toWide(unsigned codePage, std::string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int size = static_cast<int>(text.size());
  const int wide = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  if (wide <= 0) return {};
  std::wstring out(static_cast<std::size_t>(wide), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), size, out.data(), wide);
  return out;
}

std::string fromWide(unsigned codePage, const std::wstring& text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int size = static_cast<int>(text.size());
  // CP_UTF8 takes neither flags nor a default character.
  const bool utf8 = codePage == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* fallback = utf8 ? nullptr : "?";
  const int bytes = ::WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, fallback, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(codePage, flags, text.data(), size, out.data(), bytes, fallback, nullptr);
  return out;
}

}  // namespace

std::string Win32CodePage::toAnsi(std::string_view utf8) const {
  // Invalid UTF-8 decodes as U+FFFD, which the ANSI code page turns into "?".
  std::wstring wide = toWide(CP_UTF8, utf8);
  // No ANSI code page holds a character beyond the BMP; its surrogate pair
  // becomes one "?" for the one character, not one for each half.
  std::wstring single;
  single.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const wchar_t c = wide[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      single += L'?';
      ++i;
    } else {
      single += c;
    }
  }
  return fromWide(CP_ACP, single);
}

std::string Win32CodePage::fromAnsi(std::string_view ansi) const { return fromWide(CP_UTF8, toWide(CP_ACP, ansi)); }

}  // namespace quelby::win32
