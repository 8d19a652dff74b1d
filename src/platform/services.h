// The platform services handed to the program. Each implementation (Win32,
// simulated) owns the service objects and fills this record; window classes
// take what they need from it.
#pragma once

namespace quelby {

class Loop;
class Screen;
class Shell;
class Ui;

struct Services {
  Loop* loop = nullptr;
  Screen* screen = nullptr;
  Shell* shell = nullptr;
  Ui* ui = nullptr;
};

}  // namespace quelby
