/*
 * Turns injected and user keys into one log, which received and timeline then read back as text.
 * Injections pass through begin first, which counts them and applies a requested failure.
 */
#include "platform/sim/sim_keyboard.h"

#include "platform/utf8.h"

namespace quelby::sim {

bool SimKeyboard::begin(std::string& error) {
  ++calls;
  if (!failNext.empty()) {
    // A key the receiver did not take is reported as the system's keyboard
    // reports it; any other failure as SendInput's.
    error = failNext == kKeyNotTakenError ? failNext : "SendInput: " + failNext;
    // Clearing the reason makes the failure apply to one call.
    failNext.clear();
    return false;
  }
  return true;
}

bool SimKeyboard::typeCharacter(char32_t character, std::string& error) {
  if (!begin(error)) return false;
  log_.push_back({loop_.now(), ui_.active(), character, false, KeyName::Tab});
  // The key is logged before the hook runs, so a hook that changes the active window does not
  // alter this record.
  if (afterInjection) afterInjection();
  return true;
}

bool SimKeyboard::pressKey(KeyName key, std::string& error) {
  if (!begin(error)) return false;
  log_.push_back({loop_.now(), ui_.active(), 0, true, key});
  if (afterInjection) afterInjection();
  return true;
}

void SimKeyboard::userPress(KeyName key) {
  KeyRecord record{loop_.now(), ui_.active(), 0, true, key};
  // User keys skip begin and the hook, so they neither count as calls nor use up failNext.
  record.byUser = true;
  log_.push_back(record);
}

namespace {

std::string text(const KeyRecord& r) {
  if (r.isKey) return r.key == KeyName::Tab ? "\t" : "\r";
  return codePointsToUtf8(std::u32string(1, r.ch));
}

}  // namespace

std::string SimKeyboard::received(Handle window) const {
  std::string out;
  for (const auto& r : log_)
    if (window == 0 || r.window == window) out += text(r);
  return out;
}

std::vector<std::pair<double, std::string>> SimKeyboard::timeline(Handle window) const {
  std::vector<std::pair<double, std::string>> out;
  for (const auto& r : log_) {
    if (window != 0 && r.window != window) continue;
    // Keys at 1.0, 1.0 and 1.5 give two entries, the first holding two characters.
    if (out.empty() || out.back().first != r.t)
      out.emplace_back(r.t, text(r));
    else
      out.back().second += text(r);
  }
  return out;
}

}  // namespace quelby::sim
