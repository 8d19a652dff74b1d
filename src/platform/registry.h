// Registry reads, shaped after RegOpenKeyExA, RegQueryValueExA and
// RegCloseKey so the reader that uses them reads like its description.
// Key and value names are ANSI; an empty value name is the key's default
// value. Results are the system's error codes (0 is ERROR_SUCCESS).
#pragma once

#include <cstdint>
#include <string>

namespace quelby {

// A registry key handle at its full width: a predefined root or a key opened
// by regOpenKeyExA.
using RegKey = std::uint64_t;

inline constexpr RegKey kHkeyClassesRoot = 0x80000000u;
inline constexpr RegKey kHkeyCurrentUser = 0x80000001u;
inline constexpr RegKey kHkeyLocalMachine = 0x80000002u;

inline constexpr long kErrorSuccess = 0;
inline constexpr long kErrorFileNotFound = 2;
inline constexpr long kErrorInvalidHandle = 6;
inline constexpr long kErrorMoreData = 234;

inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;

class Registry {
 public:
  virtual ~Registry() = default;
  // RegOpenKeyExA(root, subKey, options, access, &key): on 0, `key` is open
  // and must be closed with regCloseKey.
  virtual long regOpenKeyExA(RegKey root, const std::string& subKey, std::uint32_t options,
                             std::uint32_t access, RegKey& key) = 0;
  // RegQueryValueExA(key, valueName, reserved, &type, data, &size). `size`
  // holds the buffer's size in bytes on entry. On 0 the value fitted: `type`
  // is its type and `size` the bytes written (a text's terminating NUL
  // included). A value that does not fit gives kErrorMoreData, with `size`
  // set to the bytes it needs.
  virtual long regQueryValueExA(RegKey key, const std::string& valueName, std::uint32_t reserved,
                                std::uint32_t& type, unsigned char* data, std::uint32_t& size) = 0;
  virtual long regCloseKey(RegKey key) = 0;
};

}  // namespace quelby
