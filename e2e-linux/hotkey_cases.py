"""Cases of the program's hotkey on X11: Ctrl+Shift+F11 pressed with real keys
in a recording window (test_window.py) types the entry whose name occurs in
its title, offers a menu when several do and says so when none does."""
import time
from desktop_session import wait_for
from desktop_session import Session
from program_cases import MAIN_TITLE, Program
from registry import case
from services_cases import open_window
from typing_cases import presses, typed_text, wait_released

ROWS, RECORD, HEAD = 24, 512, 9 * 512
WIDTHS = (100, 50, 18, 18, 300, 26)
PASSWORD = "p@ss\u20ac\\{}|~^`"


def palist(entries):
    """palist.dat with these (name, log-in, password) rows, Tab after the
    log-in and Enter after the password, in plain text as if typed by hand."""
    image = bytearray(HEAD)
    for row in range(ROWS):
        fields = entries[row] if row < len(entries) else None
        cells = ("",) * 6 if fields is None else (fields[0], fields[1], "Tab", "Enter", fields[2], "")
        for text, width in zip(cells, WIDTHS):
            image += text.encode("cp1252")[:width].ljust(width, b" ")
    return bytes(image)


def program_windows(session, program):
    """The program's mapped windows: the managed ones and its pop-up menus
    (unmanaged, without a title)."""
    mapped = {hex(int(w)) for w in session.xdotool("search", "--all", "--onlyvisible", "--pid", program.process.pid,
                                                  "--name", ".").split()}
    for line in session.run_out(["xwininfo", "-root", "-children"]).decode(errors="replace").splitlines():
        if '"Quelby")' in line or '"quelby")' in line:
            window = line.split()[0]
            if "IsViewable" in session.run_out(["xwininfo", "-id", window]).decode():
                mapped.add(hex(int(window, 16)))
    return mapped


def keycode_of(session, keysym):
    for line in session.run_out(["xmodmap", "-pke"]).decode().splitlines():
        if keysym in line.split("=", 1)[-1].split():
            return int(line.split()[1])
    raise AssertionError("no key gives " + keysym)


def press_hotkey(session, target):
    session.xdotool("windowactivate", "--sync", target.window)
    session.xdotool("key", "--clearmodifiers", "ctrl+shift+F11")


@case
def hotkey_types_one_choice_of_several_or_says_none_matches(context):
    with Session() as session:
        mail = open_window(session, "Inbox - Mail")
        editor = open_window(session, "Draft - Editor")
        entries = [("Mail", "me@example.org", PASSWORD), ("Editor", "writer", "first"), ("Draft", "drafter", "second")]
        program = Program(session, context, {"palist.dat": palist(entries)})
        assert program.window(MAIN_TITLE), "the program did not start"
        before = program_windows(session, program)
        # One entry matches: its log-in, Tab, its password and Enter.
        press_hotkey(session, mail)
        seen = presses(mail, timeout=8)
        assert typed_text(seen) == "me@example.org\t" + PASSWORD + "\r", typed_text(seen)
        # Two match: a menu at the pointer; the second item is typed. A press
        # while a sequence still runs does nothing: the next comes once the
        # sequence's last key (Enter) is up in the window.
        assert wait_released(mail, keycode_of(session, "Return")), "the sequence's Enter never went up"
        press_hotkey(session, editor)
        assert wait_for(lambda: program_windows(session, program) - before, 3), "no menu opened"
        session.xdotool("key", "Down", "Down", "Return")
        seen = presses(editor, timeout=8)
        assert typed_text(seen) == "drafter\tsecond\r", typed_text(seen)
        assert presses(mail, until_enter=False, timeout=0.3) == []
        # None matches: a message, nothing typed.
        other = open_window(session, "Calculator")
        before = program_windows(session, program)
        press_hotkey(session, other)
        message = wait_for(lambda: program_windows(session, program) - before, 3)
        assert message, "no message for a window without an entry"
        assert presses(other, until_enter=False, timeout=0.5) == []
        program.close()


@case
def return_held_on_an_entry_types_one_enter(context):
    # Return held on the password window's first entry button for a second,
    # with the server repeating it: one sequence with one Enter, typed once
    # the key is up; none of the repeats reaches the window.
    with Session() as session:
        session.run_out(["xset", "r", "on"])
        target = open_window(session, "Recording window")
        program = Program(session, context, {"palist.dat": palist([("Mail", "me@example.org", "pw")])})
        main = program.window(MAIN_TITLE)
        assert main, "the program did not start"
        program.main_button(main, 240, 1200 + 240)
        password = program.window("MoPassword")
        assert password, "no password window"
        session.xdotool("windowactivate", "--sync", password)
        assert wait_for(lambda: session.active_window() == password, 3)
        target.lines.drain()
        session.xdotool("keydown", "Return")
        time.sleep(1.0)
        released = time.monotonic() * 1000
        session.xdotool("keyup", "Return")
        seen = presses(target, timeout=8)
        assert typed_text(seen) == "me@example.org\tpw\r", typed_text(seen)
        assert all(ms >= released for ms, _, _ in seen), (released, seen)
        assert presses(target, until_enter=False, timeout=1.0) == [], "more keys after the sequence"
        program.close()
