"""Cases of the program's typist on X11 (password/guarded_typing.h through the
services probe): each character arrives as itself in the recording window
(test_window.py) under the US, German and French layouts and with Caps Lock
on, and the guard stops at a change of the active window and waits for a
held Ctrl."""
import time

from desktop_session import Session, wait_for
from registry import case
from services_cases import Probe, keymap, open_window

# Characters on a third level (AltGr), dead keys in some layouts (^ ` ~),
# and characters no layout here has (Greek, Cyrillic, an emoji).
CHARACTERS = "@\u20ac\\{}|~^`\u03c9\u0416\U0001F600aZ"
ENTER = 13
CONTROL_MASK = 4
ACTIVE_WINDOW_CHANGED = "warn Typing stopped because the active window changed."


def presses(window, until_enter=True, timeout=10):
    """The key presses that gave a character: (time in ms, code point, state)."""
    seen = []
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        line = window.lines.expect("press ", 0.2)
        if line is None:
            if not until_enter:
                break
            continue
        _, ms, _, state, code = line.split()
        if int(code):
            seen.append((int(ms), int(code), int(state)))
            if until_enter and int(code) == ENTER:
                break
    return seen


def wait_released(window, keycode, timeout=5):
    """True once the window reports the release of that key (a sequence's last key event)."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        line = window.lines.expect("release ", end - time.monotonic())
        if line is not None and int(line.split()[2]) == keycode:
            return True
    return False


def typed_text(seen):
    return "".join(chr(code) for _, code, _ in seen)


def typing_desktop(context, layout):
    session = Session()
    session.run_out(["setxkbmap", "-layout", layout])
    probe = Probe(session, context)
    target = open_window(session, "Recording window")
    session.xdotool("windowactivate", "--sync", target.window)
    return session, probe, target


@case
def typist_types_each_character_as_itself_in_each_layout(context):
    table = []
    failures = []
    for layout, caps in (("us", False), ("de", False), ("fr", False), ("de", True)):
        session, probe, target = typing_desktop(context, layout)
        with session:
            before = keymap(session)
            if caps:
                session.xdotool("key", "Caps_Lock")
            assert probe.ask("guarded %#x %s" % (target.window, CHARACTERS), "guarded", 20) == "guarded typed"
            arrived = typed_text(presses(target))
            name = layout + (" (Caps Lock)" if caps else "")
            table.append((name, arrived))
            if arrived != CHARACTERS + "\r":
                failures.append((name, arrived))
            if caps:
                session.xdotool("key", "Caps_Lock")
            assert keymap(session) == before, "the keyboard map of %s was not restored" % name
    for name, arrived in table:
        print("  %-16s %s" % (name, " ".join(repr(c)[1:-1] for c in arrived)))
    assert not failures, failures


@case
def typist_stops_when_the_active_window_changes(context):
    # Greek letters go through the remapped key, a little slower each: time
    # enough to turn to the other window in the middle.
    text = "\u03b1\u03b2\u03b3\u03b4\u03b5" * 8
    session, probe, target = typing_desktop(context, "us")
    with session:
        other = open_window(session, "Other window")
        session.xdotool("windowactivate", "--sync", target.window)
        probe.process.stdin.write("guarded %#x %s\n" % (target.window, text))
        probe.process.stdin.flush()
        first = target.lines.expect("press ", 5)
        assert first, "nothing was typed"
        session.xdotool("windowactivate", "--sync", other.window)
        assert probe.process.lines.expect("guarded", 10) == "guarded active-window-changed", probe.process.lines.seen
        assert any(l.startswith(ACTIVE_WINDOW_CHANGED) for l in probe.process.lines.seen), probe.process.lines.seen
        got = typed_text(presses(target, until_enter=False, timeout=0.5))
        assert 0 < len(got) < len(text) and text.startswith(chr(int(first.split()[4])) + got), got
        elsewhere = presses(other, until_enter=False, timeout=0.5)
        assert elsewhere == [], ("the other window received keys", elsewhere, got)


@case
def typist_waits_for_a_held_ctrl(context):
    session, probe, target = typing_desktop(context, "us")
    with session:
        # Held across the request and let go within the wait: nothing is
        # typed while it is held, then the whole text, without Ctrl.
        session.xdotool("keydown", "ctrl")
        probe.process.stdin.write("guarded %#x abc\n" % target.window)
        probe.process.stdin.flush()
        time.sleep(0.8)
        released = time.monotonic() * 1000
        session.xdotool("keyup", "ctrl")
        assert probe.process.lines.expect("guarded", 5) == "guarded typed"
        seen = presses(target)
        assert typed_text(seen) == "abc\r", seen
        assert all(ms >= released and not state & CONTROL_MASK for ms, _, state in seen), (released, seen)
        # Held for longer than the wait: the typing stops, nothing typed.
        session.xdotool("keydown", "ctrl")
        assert probe.ask("guarded %#x abc" % target.window, "guarded", 6) == "guarded key-held"
        session.xdotool("keyup", "ctrl")
        assert any(l.startswith("warn Typing stopped because a key was held down") for l in probe.process.lines.seen)
        assert presses(target, until_enter=False, timeout=0.5) == []
