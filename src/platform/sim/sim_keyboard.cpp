#include "platform/sim/sim_keyboard.h"

#include "platform/utf8.h"

namespace quelby::sim {

bool SimKeyboard::begin(std::string& error) {
  ++calls;
  if (!failNext.empty()) {
    error = "SendInput: " + failNext;
    failNext.clear();
    return false;
  }
  burstStarts_.push_back(log_.size());
  return true;
}

bool SimKeyboard::typeText(std::string_view utf8, std::string& error) {
  if (!begin(error)) return false;
  for (char32_t c : utf8ToCodePoints(utf8)) log_.push_back({loop_.now(), desktop_.active(), c, false, KeyName::Tab});
  if (afterInjection) afterInjection();
  return true;
}

bool SimKeyboard::pressKey(KeyName key, std::string& error) {
  if (!begin(error)) return false;
  log_.push_back({loop_.now(), desktop_.active(), 0, true, key});
  if (afterInjection) afterInjection();
  return true;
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

std::vector<std::pair<double, std::string>> SimKeyboard::bursts(Handle window) const {
  std::vector<std::pair<double, std::string>> out;
  for (std::size_t b = 0; b < burstStarts_.size(); ++b) {
    const std::size_t end = b + 1 < burstStarts_.size() ? burstStarts_[b + 1] : log_.size();
    std::string burst;
    for (std::size_t i = burstStarts_[b]; i < end; ++i)
      if (window == 0 || log_[i].window == window) burst += text(log_[i]);
    if (end > burstStarts_[b] && !burst.empty()) out.emplace_back(log_[burstStarts_[b]].t, burst);
  }
  return out;
}

}  // namespace quelby::sim
