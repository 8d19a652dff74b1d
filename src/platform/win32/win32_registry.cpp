#include "platform/win32/win32_registry.h"

#include <windows.h>

namespace quelby::win32 {

namespace {

// The predefined roots are small numbers in the interface; the system's
// handles for them are those numbers sign-extended to the pointer width.
HKEY toHkey(RegKey key) {
  switch (key) {
    case kHkeyClassesRoot:
      return HKEY_CLASSES_ROOT;
    case kHkeyCurrentUser:
      return HKEY_CURRENT_USER;
    case kHkeyLocalMachine:
      return HKEY_LOCAL_MACHINE;
    default:
      return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(key));
  }
}

}  // namespace

long Win32Registry::regOpenKeyExA(RegKey root, const std::string& subKey, std::uint32_t options,
                                  std::uint32_t access, RegKey& key) {
  HKEY opened = nullptr;
  const LONG result = ::RegOpenKeyExA(toHkey(root), subKey.c_str(), options, access, &opened);
  if (result == ERROR_SUCCESS) key = static_cast<RegKey>(reinterpret_cast<ULONG_PTR>(opened));
  return result;
}

long Win32Registry::regQueryValueExA(RegKey key, const std::string& valueName, std::uint32_t,
                                     std::uint32_t& type, unsigned char* data, std::uint32_t& size) {
  DWORD valueType = 0;
  DWORD bytes = size;
  // An empty name is the key's default value, as RegQueryValueExA takes it;
  // the reserved argument is always null.
  const LONG result = ::RegQueryValueExA(toHkey(key), valueName.c_str(), nullptr, &valueType, data, &bytes);
  type = valueType;
  size = bytes;
  return result;
}

long Win32Registry::regCloseKey(RegKey key) { return ::RegCloseKey(toHkey(key)); }

}  // namespace quelby::win32
