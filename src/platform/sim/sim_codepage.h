// The simulated ANSI code page: Windows-1252.
#pragma once

#include "platform/codepage.h"

namespace quelby::sim {

class SimCodePage : public CodePage {
 public:
  std::string toAnsi(std::string_view utf8) const override;
  std::string fromAnsi(std::string_view ansi) const override;
};

}  // namespace quelby::sim
