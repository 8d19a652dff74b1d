// Conversion between the program's text (UTF-8) and the ANSI code page of
// list files and window titles. A character the code page cannot hold
// becomes "?".
#pragma once

#include <string>
#include <string_view>

namespace quelby {

class CodePage {
 public:
  virtual ~CodePage() = default;
  virtual std::string toAnsi(std::string_view utf8) const = 0;
  virtual std::string fromAnsi(std::string_view ansi) const = 0;
};

}  // namespace quelby
