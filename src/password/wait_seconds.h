// waitSeconds: a pause that keeps the program responsive. Until the given time
// has passed on the elapsed-time clock (which does not wrap, so a pause that
// starts just before midnight ends on time), it waits for window events and
// processes them as they come; between events it uses no processor.
#pragma once

namespace quelby {

class Loop;

void waitSeconds(Loop& loop, double seconds);

}  // namespace quelby
