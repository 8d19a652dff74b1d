#include "platform/linux/linux_keyboard.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <memory>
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

struct XkbDescFree {
  void operator()(XkbDescPtr desc) const { XkbFreeKeyboard(desc, 0, True); }
};
using XkbDesc = std::unique_ptr<XkbDescRec, XkbDescFree>;

// The shift level that the modifiers `mods` select on a key of `type`.
int levelOf(const XkbKeyTypeRec& type, unsigned mods) {
  const unsigned relevant = mods & type.mods.mask;
  for (int i = 0; i < type.map_count; ++i)
    if (type.map[i].active && type.map[i].mods.mask == relevant) return type.map[i].level;
  return 0;
}

// The group of `code` that `group` means, wrapped as the key wraps it.
int keyGroup(XkbDescPtr xkb, KeyCode code, int group) {
  const int groups = XkbKeyNumGroups(xkb, code);
  if (groups == 0) return -1;
  if (group < groups) return group;
  switch (XkbOutOfRangeGroupAction(XkbKeyGroupInfo(xkb, code))) {
    case XkbClampIntoRange: return groups - 1;
    case XkbRedirectIntoRange: {
      const int target = XkbOutOfRangeGroupNumber(XkbKeyGroupInfo(xkb, code));
      return target < groups ? target : 0;
    }
    default: return group % groups;
  }
}

}  // namespace

LinuxKeyboard::LinuxKeyboard(LinuxX11& x11) : x11_(x11) {}

bool LinuxKeyboard::findChord(KeySym keysym, KeyChord& chord) {
  Display* display = x11_.display();
  const XkbDesc xkb(XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd));
  if (!xkb) return false;
  XkbStateRec state{};
  XkbGetState(display, XkbUseCoreKbd, &state);
  const unsigned locks = state.locked_mods;
  const KeyCode shiftKey = XKeysymToKeycode(display, XK_Shift_L);
  const KeyCode level3Key = XKeysymToKeycode(display, XK_ISO_Level3_Shift);
  const unsigned level3 = modifierMaskOf(display, XK_ISO_Level3_Shift);
  // The modifier sets a character may need, fewest first.
  struct Candidate {
    unsigned mods;
    std::vector<KeyCode> keys;
  };
  std::vector<Candidate> candidates{{0, {}}};
  if (shiftKey) candidates.push_back({ShiftMask, {shiftKey}});
  if (level3 && level3Key) {
    candidates.push_back({level3, {level3Key}});
    if (shiftKey) candidates.push_back({level3 | ShiftMask, {level3Key, shiftKey}});
  }
  for (int kc = xkb->min_key_code; kc <= xkb->max_key_code; ++kc) {
    const auto code = static_cast<KeyCode>(kc);
    const int group = keyGroup(xkb.get(), code, state.group);
    if (group < 0) continue;
    const XkbKeyTypeRec& type = *XkbKeyKeyType(xkb.get(), code, group);
    for (int level = 0; level < type.num_levels; ++level) {
      if (XkbKeySymEntry(xkb.get(), code, level, group) != keysym) continue;
      for (const Candidate& c : candidates)
        if (levelOf(type, c.mods | locks) == level) {
          chord.code = code;
          chord.modifiers = c.keys;
          return true;
        }
    }
  }
  return false;
}

void LinuxKeyboard::setAlphabetic(KeyCode code) {
  Display* display = x11_.display();
  const XkbDesc xkb(XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd));
  if (!xkb) return;
  int types[XkbNumKbdGroups] = {XkbAlphabeticIndex};
  XkbMapChangesRec changes{};
  if (XkbChangeTypesOfKey(xkb.get(), code, 1, XkbGroup1Mask, types, &changes) == Success)
    XkbChangeMap(display, xkb.get(), &changes);
  XSync(display, False);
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

void LinuxKeyboard::tap(const KeyChord& chord) {
  Display* display = x11_.display();
  for (KeyCode modifier : chord.modifiers) XTestFakeKeyEvent(display, modifier, True, CurrentTime);
  XTestFakeKeyEvent(display, chord.code, True, CurrentTime);
  XTestFakeKeyEvent(display, chord.code, False, CurrentTime);
  for (auto it = chord.modifiers.rbegin(); it != chord.modifiers.rend(); ++it)
    XTestFakeKeyEvent(display, *it, False, CurrentTime);
  XSync(display, False);
}

bool LinuxKeyboard::tapInTypingWindow(const KeyChord& chord, std::string& error) {
  Display* display = x11_.display();
  // XTEST hands the events to the focus as the server takes the request, so
  // the focus read here is the one the key reaches.
  XGrabServer(display);
  const ::Window focused = x11FocusClient(x11_);
  if (!typingWindow_) typingWindow_ = focused;
  const bool same = *typingWindow_ == focused;
  if (same) tap(chord);
  XUngrabServer(display);
  XSync(display, False);
  if (!same) error = kKeyNotTakenError;
  return same;
}

void LinuxKeyboard::endTyping() { typingWindow_.reset(); }

bool LinuxKeyboard::typeKeysym(KeySym keysym, std::string& error) {
  KeyChord chord;
  if (findChord(keysym, chord)) return tapInTypingWindow(chord, error);
  Display* display = x11_.display();
  const KeyCode spare = spareKeycode();
  if (spare == 0) {
    error = "XChangeKeyboardMapping: no free keycode to type this character";
    return false;
  }
  // A letter goes on the key as its lower and upper case, so the server
  // gives the key a letter's type and Caps Lock turns it as it turns any
  // letter; the level that gives the character is then looked up as for
  // every other key.
  KeySym lower = NoSymbol, upper = NoSymbol;
  XConvertCase(keysym, &lower, &upper);
  KeySym syms[2] = {keysym, keysym};
  if (lower != upper) syms[0] = lower, syms[1] = upper;
  X11ErrorTrap trap(display);
  XChangeKeyboardMapping(display, spare, 2, syms, 1);
  XSync(display, False);
  // The server knows the case of the older keysym sets only: a Unicode
  // letter (Greek, Cyrillic) gets the letters' key type from here.
  if (lower != upper) setAlphabetic(spare);
  // The mapping changes outside the grab: the receiver reads the new one
  // (after the server's MappingNotify) while it reads the key.
  const bool mapped = findChord(keysym, chord) && chord.code == spare;
  const bool typed = mapped && tapInTypingWindow(chord, error);
  if (typed) std::this_thread::sleep_for(kRemapHold);
  KeySym none[2] = {NoSymbol, NoSymbol};
  XChangeKeyboardMapping(display, spare, 2, none, 1);
  if (trap.failed()) {
    error = "XChangeKeyboardMapping failed";
    return false;
  }
  if (!mapped) error = "XChangeKeyboardMapping: the remapped key does not give this character";
  return typed;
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

double LinuxKeyboard::repeatIntervalSeconds() {
  // The server's auto-repeat interval, as the user set it (xset r rate).
  // Without the XKB answer, the X server's default of 25 repeats a second.
  unsigned int delayMs = 0, intervalMs = 0;
  if (XkbGetAutoRepeatRate(x11_.display(), XkbUseCoreKbd, &delayMs, &intervalMs) && intervalMs > 0)
    return intervalMs / 1000.0;
  return 0.04;
}

}  // namespace quelby
