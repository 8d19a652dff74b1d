"""Cases of the target of a sequence on X11: a pop-up that held the activation
for a moment and gave it back before the entry was pressed gets nothing, a
minimized target is restored before its first key, and the focus moving to
another top-level window of the target's own program stops the typing."""
import time

from desktop_session import Session, wait_for
from hotkey_cases import keycode_of, palist
from program_cases import MAIN_TITLE, Program
from registry import case
from services_cases import Probe, open_window
from typing_cases import ACTIVE_WINDOW_CHANGED, presses, typed_text, wait_released

ENTRY = ("Mail", "me@example.org", "pw")
SEQUENCE = "me@example.org\tpw\r"


def program_with_password_window(session, context):
    program = Program(session, context, {"palist.dat": palist([ENTRY])})
    main = program.window(MAIN_TITLE)
    assert main, "the program did not start"
    program.main_button(main, 240, 1200 + 240)
    password = program.window("MoPassword")
    assert password, "no password window"
    return program, password


@case
def pop_up_that_gave_the_activation_back_gets_nothing(context):
    with Session() as session:
        target = open_window(session, "Recording window")
        program, password = program_with_password_window(session, context)
        popup = open_window(session, "Update Available")
        enter = keycode_of(session, "Return")
        for run in range(3):
            session.xdotool("windowactivate", "--sync", target.window)
            time.sleep(0.3)  # the user works in their window
            # The pop-up holds the activation for longer than one 100-ms look
            # of the program, gives it back and stays behind; at once the
            # user turns to the password window and presses its first entry.
            session.xdotool("windowactivate", "--sync", popup.window, "sleep", "0.12",
                            "windowactivate", "--sync", target.window,
                            "windowactivate", "--sync", password, "key", "Return")
            seen = presses(target, timeout=8)
            assert typed_text(seen) == SEQUENCE, ("run", run, typed_text(seen))
            assert wait_released(target, enter), "the sequence's Enter never went up"
            assert presses(popup, until_enter=False, timeout=0.3) == [], ("the pop-up received keys", run)
        program.close()


@case
def minimized_target_is_restored_before_its_first_key(context):
    with Session() as session:
        target = open_window(session, "Recording window")
        program, password = program_with_password_window(session, context)
        session.xdotool("windowactivate", "--sync", target.window)
        time.sleep(0.3)  # the user works in their window
        session.xdotool("windowminimize", "--sync", target.window)
        assert wait_for(lambda: "_NET_WM_STATE_HIDDEN" in session.window_property(target.window, "_NET_WM_STATE"), 3)
        target.lines.drain()
        session.xdotool("windowactivate", "--sync", password, "key", "Return")
        seen = presses(target, timeout=8)
        assert typed_text(seen) == SEQUENCE, typed_text(seen)
        # The window was shown (focus in) before its first key arrived.
        focus = [i for i, line in enumerate(target.lines.seen) if line == "focus in"]
        first = next(i for i, line in enumerate(target.lines.seen) if line.startswith("press "))
        assert focus and focus[0] < first, target.lines.seen
        assert "_NET_WM_STATE_HIDDEN" not in session.window_property(target.window, "_NET_WM_STATE")
        program.close()


@case
def focus_moving_to_another_window_of_the_target_stops_the_typing(context):
    # The second window takes the focus at a different character each run:
    # the typing stops each time, and no key reaches the other window.
    text = "abcdefghijklmnopqrst" * 2
    with Session() as session:
        probe = Probe(session, context)
        for run, switch_after in enumerate((3, 5, 8, 11, 14)):
            target = open_window(session, "Recording window %d" % run, second=("Dialog %d" % run, switch_after))
            session.xdotool("windowactivate", "--sync", target.window)
            answer = probe.ask("guarded %#x %s" % (target.window, text), "guarded", 10)
            assert answer == "guarded active-window-changed", (run, answer)
            assert any(l.startswith(ACTIVE_WINDOW_CHANGED) for l in probe.process.lines.seen), probe.process.lines.seen
            got = typed_text(presses(target, until_enter=False, timeout=0.5))
            assert switch_after <= len(got) < len(text) and text.startswith(got), (run, got)
            lines = target.lines.drain()
            assert "second focus in" in lines, ("the second window never took the focus", run)
            elsewhere = [line for line in lines if line.startswith("second press ")]
            assert elsewhere == [], ("the other window received keys", run, elsewhere, got)
            target.terminate()
