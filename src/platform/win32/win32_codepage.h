// The program's text (UTF-8) to and from the system's ANSI code page.
#pragma once

#include "platform/codepage.h"

namespace quelby::win32 {

class Win32CodePage : public CodePage {
 public:
  // A character the code page cannot hold becomes "?"; no look-alike is
  // substituted (an "ā" does not become "a"), so a title never matches a
  // different one by accident. Invalid UTF-8 becomes "?" too.
  std::string toAnsi(std::string_view utf8) const override;
  std::string fromAnsi(std::string_view ansi) const override;
};

}  // namespace quelby::win32
