/*
 * Converts between UTF-8 and simulated ANSI text by forwarding to the Windows-1252 functions,
 * keeping no state.
 */
#include "platform/sim/sim_codepage.h"

#include "platform/windows1252.h"

namespace quelby::sim {

std::string SimCodePage::toAnsi(std::string_view utf8) const { return utf8ToWindows1252(utf8); }

std::string SimCodePage::fromAnsi(std::string_view ansi) const { return windows1252ToUtf8(ansi); }

}  // namespace quelby::sim
