// There is no registry on Linux. The one thing the program reads from it is
// the command that opens a web address, and the desktop's answer to that is
// its handler for addresses, xdg-open: the http command key holds
//   xdg-open "%1"
// as its default value, in the shape the Windows key has. Every other key
// and value is missing.
#pragma once

#include "platform/registry.h"

namespace quelby {

inline constexpr const char* kLinuxBrowserCommand = "xdg-open \"%1\"";

class LinuxRegistry : public Registry {
 public:
  long regOpenKeyExA(RegKey root, const std::string& subKey, std::uint32_t options, std::uint32_t access,
                     RegKey& key) override;
  long regQueryValueExA(RegKey key, const std::string& valueName, std::uint32_t reserved, std::uint32_t& type,
                        unsigned char* data, std::uint32_t& size) override;
  long regCloseKey(RegKey key) override;

 private:
  static constexpr RegKey kHttpCommand = 0x51;
  int open_ = 0;
};

}  // namespace quelby
