#include "platform/linux/linux_keyboard.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

#include "platform/linux/linux_keys.h"

namespace quelby {

namespace {

// Latin-1 keysyms equal their code points; every other character is the
// Unicode keysym 0x01000000 + code point.
KeySym keysymOf(char32_t c) {
  if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return static_cast<KeySym>(c);
  return static_cast<KeySym>(0x01000000 + c);
}

// How long the receiver gets to read a key typed through a remapped
// keycode before the mapping is restored: it reads the key with the mapping
// it knows when the event arrives.
constexpr auto kRemapHold = std::chrono::milliseconds(60);

}  // namespace

LinuxKeyboard::LinuxKeyboard(LinuxX11& x11) : x11_(x11) {}

bool LinuxKeyboard::findKey(KeySym keysym, KeyCode& code, int& level) {
  Display* display = x11_.display();
  XkbStateRec state{};
  XkbGetState(display, XkbUseCoreKbd, &state);
  int min = 0, max = 0;
  XDisplayKeycodes(display, &min, &max);
  for (int kc = min; kc <= max; ++kc)
    for (int l = 0; l < 2; ++l)
      if (XkbKeycodeToKeysym(display, static_cast<KeyCode>(kc), state.group, l) == keysym) {
        code = static_cast<KeyCode>(kc);
        level = l;
        return true;
      }
  return false;
}

KeyCode LinuxKeyboard::spareKeycode() {
  Display* display = x11_.display();
  int min = 0, max = 0;
  XDisplayKeycodes(display, &min, &max);
  int perCode = 0;
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(min), max - min + 1, &perCode);
  if (!map) return 0;
  KeyCode spare = 0;
  // From the top: the high keycodes are the ones keyboards leave empty.
  for (int kc = max; kc >= min && !spare; --kc) {
    bool empty = true;
    for (int i = 0; i < perCode && empty; ++i) empty = map[(kc - min) * perCode + i] == NoSymbol;
    if (empty) spare = static_cast<KeyCode>(kc);
  }
  XFree(map);
  return spare;
}

void LinuxKeyboard::tap(KeyCode code, bool shift) {
  Display* display = x11_.display();
  const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
  if (shift) XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
  XSync(display, False);
}

bool LinuxKeyboard::typeKeysym(KeySym keysym, std::string& error) {
  Display* display = x11_.display();
  KeyCode code = 0;
  int level = 0;
  if (findKey(keysym, code, level)) {
    bool shift = level == 1;
    // Caps Lock turns the case of a letter: a capital comes from level 0.
    Window root = None, child = None;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(display, x11_.root(), &root, &child, &rx, &ry, &wx, &wy, &mask);
    KeySym lower = NoSymbol, upper = NoSymbol;
    XConvertCase(keysym, &lower, &upper);
    if ((mask & LockMask) && lower != upper) shift = !shift;
    tap(code, shift);
    return true;
  }
  const KeyCode spare = spareKeycode();
  if (spare == 0) {
    error = "XChangeKeyboardMapping: no free keycode to type this character";
    return false;
  }
  // The same keysym on both levels: Shift or Caps Lock change nothing.
  KeySym both[2] = {keysym, keysym};
  X11ErrorTrap trap(display);
  XChangeKeyboardMapping(display, spare, 2, both, 1);
  XSync(display, False);
  tap(spare, false);
  std::this_thread::sleep_for(kRemapHold);
  KeySym none[2] = {NoSymbol, NoSymbol};
  XChangeKeyboardMapping(display, spare, 2, none, 1);
  if (trap.failed()) {
    error = "XChangeKeyboardMapping failed";
    return false;
  }
  return true;
}

bool LinuxKeyboard::typeCharacter(char32_t character, std::string& error) {
  if (character == U'\t') return pressKey(KeyName::Tab, error);
  if (character == U'\n' || character == U'\r') return pressKey(KeyName::Enter, error);
  return typeKeysym(keysymOf(character), error);
}

bool LinuxKeyboard::pressKey(KeyName key, std::string& error) {
  return typeKeysym(key == KeyName::Tab ? XK_Tab : XK_Return, error);
}

bool LinuxKeyboard::isKeyDown(int virtualKey) {
  Display* display = x11_.display();
  char keys[32] = {};
  XQueryKeymap(display, keys);
  for (KeySym sym : keysymsOfVirtualKey(virtualKey)) {
    const KeyCode code = XKeysymToKeycode(display, sym);
    if (code && (keys[code / 8] & (1 << (code % 8)))) return true;
  }
  return false;
}

}  // namespace quelby
