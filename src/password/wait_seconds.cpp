#include "password/wait_seconds.h"

#include "platform/loop.h"

namespace quelby {

void waitSeconds(Loop& loop, double seconds) {
  // The end is fixed once: what is left is then an exact difference of two
  // clock readings, and a wait for it always reaches the end.
  const double end = loop.now() + seconds;
  for (double now = loop.now(); now < end; now = loop.now()) loop.waitEvents(end - now);
}

}  // namespace quelby
