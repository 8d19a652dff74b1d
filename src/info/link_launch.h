// The registry string reader and the link launch shared by the About and Help
// boxes: the browser's command line is read from the registry, shown to the
// user, then started on the address.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry.h"

namespace quelby {

class CodePage;
class Launcher;
class WindowHost;

// The access mask the command keys are opened with: KEY_QUERY_VALUE, the one
// right that reading a value (RegQueryValueExA) needs. A mask with write
// rights (KEY_SET_VALUE, DELETE, WRITE_DAC, ...) is refused on a key the user
// may only read, as the machine's command keys are for a standard account.
inline constexpr std::uint32_t kRegistryReadAccess = 0x0001;
// The read buffer: a longer text (with its terminating NUL) reads as empty.
inline constexpr std::uint32_t kRegistryReadBuffer = 256;

inline constexpr const char* kHttpCommandKey = "http\\shell\\open\\command";
inline constexpr const char* kMarkupCommandKey = "NetscapeMarkup\\shell\\open\\command";

// The text of a REG_SZ value (an empty name: the key's default value), or
// the empty text when the key cannot be opened, the value is missing, is of
// another type or does not fit the buffer. Reports nothing.
std::string readRegistryString(Registry& registry, const CodePage& codePage, RegKey root, std::string_view subKey,
                         std::string_view valueName);

// The line that starts the browser on `address`: each "%1" placeholder of the
// command is replaced by the address; a command without one gets a space and
// the address appended. An empty command gives the bare address.
std::string browserCommandLine(std::string_view command, std::string_view address);

// Reads the browser's command (the http handler, else the old markup
// handler), shows the line in a message box, then starts it without waiting.
// A failed start is shown as "<number> <message text>".
void launchLink(WindowHost& host, Registry& registry, const CodePage& codePage, Launcher& launcher,
                const std::string& address);

}  // namespace quelby
