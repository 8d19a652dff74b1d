// The ANSI code page of list files and window titles on Linux: Windows-1252,
// converted exactly as the Windows program converts it, so list files move
// between the two systems byte for byte.
#pragma once

#include "platform/codepage.h"

namespace quelby {

class LinuxCodePage : public CodePage {
 public:
  std::string toAnsi(std::string_view utf8) const override;
  std::string fromAnsi(std::string_view ansi) const override;
};

}  // namespace quelby
