#include "password/wait_seconds.h"

#include "platform/loop.h"

namespace quelby {

void waitSeconds(Loop& loop, double seconds) {
  const double start = loop.now();
  for (;;) {
    const double left = seconds - (loop.now() - start);
    if (left <= 0) return;
    loop.waitEvents(left);
  }
}

}  // namespace quelby
