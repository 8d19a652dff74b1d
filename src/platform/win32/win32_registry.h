// Registry reads through advapi32's ANSI calls.
#pragma once

#include "platform/registry.h"

namespace quelby::win32 {

// Results are Win32 error codes, with 0 for success.
class Win32Registry : public Registry {
 public:
  // `key` is set only on success; release it with regCloseKey.
  long regOpenKeyExA(RegKey root, const std::string& subKey, std::uint32_t options, std::uint32_t access,
                     RegKey& key) override;
  // `size` passes in the buffer's capacity and returns the value's size, in bytes.
  long regQueryValueExA(RegKey key, const std::string& valueName, std::uint32_t reserved, std::uint32_t& type,
                        unsigned char* data, std::uint32_t& size) override;
  long regCloseKey(RegKey key) override;
};

}  // namespace quelby::win32
