/*
 * Turns an address into a running browser. The registry reader fetches a command, the line builder
 * merges the address into it, and the launch function shows the result before handing that same
 * line to the launcher. Registry failures surface only as empty text, which drives the fallbacks;
 * only a failed start produces a warning.
 */
#include "info/link_launch.h"

#include <algorithm>
#include <vector>

#include "platform/codepage.h"
#include "platform/launcher.h"
#include "ui/window_host.h"

namespace quelby {

std::string readRegistryString(Registry& registry, const CodePage& codePage, RegKey root, std::string_view subKey,
                         std::string_view valueName) {
  RegKey key = 0;
  // Nothing was opened on this path, so there is no key to close.
  if (registry.regOpenKeyExA(root, codePage.toAnsi(subKey), 0, kRegistryReadAccess, key) != kErrorSuccess)
    return {};
  std::vector<unsigned char> buffer(kRegistryReadBuffer, 0);
  std::uint32_t size = kRegistryReadBuffer;
  std::uint32_t type = kRegNone;
  std::string result;
  const long read = registry.regQueryValueExA(key, codePage.toAnsi(valueName), 0, type, buffer.data(), size);
  // A size of 1 is the NUL alone and stays empty; a size of 6 gives 5 characters.
  if (read == kErrorSuccess && type == kRegSz && size > 1) {
    // The size counts the terminating NUL; a size beyond the buffer cannot
    // come with success, but is held to the buffer all the same.
    const std::uint32_t length = std::min<std::uint32_t>(size, kRegistryReadBuffer) - 1;
    result = codePage.fromAnsi(std::string_view(reinterpret_cast<const char*>(buffer.data()), length));
  }
  registry.regCloseKey(key);
  return result;
}

std::string browserCommandLine(std::string_view command, std::string_view address) {
  constexpr std::string_view kPlaceholder = "%1";
  if (command.empty()) return std::string(address);
  std::string line;
  bool replaced = false;
  std::size_t from = 0;
  // Searching the command, not the built line, keeps a "%1" inside the address from being
  // expanded. For "run %1 -x" the loop appends "run " and the address, sets from to 6, and the
  // tail " -x" follows.
  for (std::size_t at = command.find(kPlaceholder); at != std::string_view::npos;
       at = command.find(kPlaceholder, from)) {
    line.append(command.substr(from, at - from));
    line.append(address);
    from = at + kPlaceholder.size();
    replaced = true;
  }
  line.append(command.substr(from));
  if (!replaced) {
    line.push_back(' ');
    line.append(address);
  }
  return line;
}

void launchLink(WindowHost& host, Registry& registry, const CodePage& codePage, Launcher& launcher,
                const std::string& address) {
  std::string command = readRegistryString(registry, codePage, kHkeyClassesRoot, kHttpCommandKey, "");
  // Any failed or empty first read leads here; if this is empty too, the line is the bare address.
  if (command.empty()) command = readRegistryString(registry, codePage, kHkeyClassesRoot, kMarkupCommandKey, "");
  const std::string line = browserCommandLine(command, address);
  host.message(line);
  LaunchError error;
  if (!launcher.startProcess(line, error)) host.warn(std::to_string(error.number) + " " + error.message);
}

}  // namespace quelby
