// Waiting with timeouts. Every wait polls about every 10 ms and keeps this
// thread's own windows (the target window) answering while it waits; a wait
// that runs out throws a Failure naming what it waited for.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "driver/failure.h"

namespace quelby::e2e {

inline constexpr double kDefaultTimeout = 10.0;  // seconds

// Dispatches every message pending for this thread's windows.
void pumpMessages();
// Waits `seconds`, pumping messages.
void pause(double seconds);
// Seconds on a monotonic clock.
double now();
// "1.5" for 1.5 seconds; for messages.
std::string formatSeconds(double seconds);

// Polls `condition` until it returns true (or a value that converts to
// true) or `seconds` pass, and returns its last value.
template <class Condition>
auto pollUntil(Condition&& condition, double seconds) {
  const double deadline = now() + seconds;
  for (;;) {
    auto value = condition();
    if (value || now() >= deadline) return value;
    pause(0.01);
  }
}

// Polls `condition` until it returns true (or, for a value-returning
// condition, a value that converts to true) and returns that value; throws
// "timed out after N s waiting for <what>" when `seconds` pass first.
template <class Condition>
auto waitFor(const std::string& what, Condition&& condition, double seconds = kDefaultTimeout) {
  auto value = pollUntil(condition, seconds);
  if (!value) fail("timed out after " + formatSeconds(seconds) + " s waiting for " + what);
  return value;
}

// Polls `condition` for up to `seconds`; true as soon as it holds, false
// when the time ran out (for a test that reports what happened either way).
template <class Condition>
bool becomesTrue(Condition&& condition, double seconds) {
  return static_cast<bool>(pollUntil(condition, seconds));
}

}  // namespace quelby::e2e
