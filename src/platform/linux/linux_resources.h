// The program's images, built into the program from res/ under the names the
// Windows resource script gives them ("icon.main", "picture.main", ...).
#pragma once

#include <cstddef>
#include <string_view>

namespace quelby {

struct LinuxResource {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

// The resource `name` (as the layouts name it), or null.
const LinuxResource* findLinuxResource(std::string_view name);

}  // namespace quelby
