"""Cases of the Linux desktop services, through the services probe
(e2e-linux/services_probe.cpp) beside windows of the tests' own."""
import subprocess
import time

from desktop_session import HERE, Session, wait_for
from registry import case
import os
import sys


class Probe:
    def __init__(self, session, context):
        self.process = session.start([context.binary("e2e-linux", "quelby_services_probe")], stdin=True)
        line = self.process.lines.expect("probe ")
        assert line, "the probe did not start"
        self.window = int(line.split()[1], 16)

    def ask(self, command, prefix, timeout=5.0):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        line = self.process.lines.expect(prefix, timeout)
        assert line is not None, "no answer %r to %r" % (prefix, command)
        return line

    def walk(self):
        self.process.stdin.write("walk\n")
        self.process.stdin.flush()
        rows = []
        while True:
            line = self.process.lines.expect("", 5)
            assert line is not None, "the walk did not end"
            if line == "end":
                return rows
            if line.startswith("w "):
                _, window, style, *title = line.split(" ")
                rows.append((int(window, 16), int(style, 16), " ".join(title)))


def open_window(session, title, color=None, second=None):
    """second: (title, n) for a second window that takes the focus after n characters."""
    extra = ["--second", second[0], str(second[1])] if second else []
    process = session.start([sys.executable, os.path.join(HERE, "test_window.py"), title] + ([color] if color else []) +
                            extra)
    line = process.lines.expect("window ", 10)
    assert line, "the test window %r did not open" % title
    window = int(line.split()[1], 16)
    assert wait_for(lambda: "%#x" % window in session.root_property("_NET_CLIENT_LIST_STACKING")), "not managed"
    process.window = window
    # openbox activates a new window once it maps it: wait for that, so it
    # does not happen in the middle of a case.
    wait_for(lambda: session.active_window() == window, 3)
    return process


WS_VISIBLE, WS_MINIMIZE, WS_CAPTION, WS_POPUP = 0x10000000, 0x20000000, 0x00C00000, 0x80000000


@case
def desktop_walk_reads_stack_titles_and_styles(context):
    with Session(tray=True) as session:
        probe = Probe(session, context)
        # A title with characters inside and outside Windows-1252: the core
        # sees it as the Windows program does, "?" for what 1252 lacks.
        cases = [("Plain window", "Plain window"), ("Caf\u00e9 \u2013 \u03a9mega", "Caf\u00e9 \u2013 ?mega")]
        windows = [open_window(session, title) for title, _ in cases]
        session.xdotool("windowactivate", "--sync", windows[1].window)
        rows = probe.walk()
        by_window = {w: (style, title) for w, style, title in rows}
        for process, (_, seen) in zip(windows, cases):
            style, title = by_window[process.window]
            assert title == seen, (title, seen)
            assert style & WS_VISIBLE and style & WS_CAPTION == WS_CAPTION, hex(style)
        order = [w for w, _, _ in rows]
        assert order.index(windows[1].window) < order.index(windows[0].window), "the active window is not on top"
        tray = session.tray_window()
        dock = [w for w in order if probe.ask("kind %#x" % w, "kind").split()[2] == "1"]
        assert dock, "the tray (a dock) is not a shell window"
        # Minimized: not visible, minimized.
        session.xdotool("windowminimize", "--sync", windows[0].window)
        assert wait_for(lambda: probe.walk() and
                        {w: s for w, s, _ in probe.walk()}[windows[0].window] & WS_MINIMIZE), "not minimized"
        style = {w: s for w, s, _ in probe.walk()}[windows[0].window]
        assert not style & WS_VISIBLE, hex(style)
        own = probe.ask("kind %#x" % probe.window, "kind").split()
        assert own[1] == "1" and own[2] == "0", own
        other = probe.ask("kind %#x" % windows[1].window, "kind").split()
        assert other[1] == "0", other
        del tray


@case
def desktop_activates_and_keeps_above_without_focus(context):
    with Session() as session:
        probe = Probe(session, context)
        first = open_window(session, "First")
        second = open_window(session, "Second")
        assert probe.ask("activate %#x" % first.window, "ok") == "ok 1"
        assert probe.ask("fg", "fg") == "fg %#x" % first.window
        assert session.active_window() == first.window
        assert wait_for(lambda: probe.ask("focus %#x" % first.window, "focus") == "focus 1", 2), "no keyboard focus"
        assert probe.ask("focus %#x" % second.window, "focus") == "focus 0"
        # Kept above: the state says so, and the keyboard stays in First.
        assert probe.ask("above %#x 1" % second.window, "ok") == "ok 1"
        assert wait_for(lambda: "_NET_WM_STATE_ABOVE" in session.window_property(second.window, "_NET_WM_STATE"))
        time.sleep(0.3)
        assert session.active_window() == first.window
        session.xdotool("type", "--delay", "20", "ab")
        assert first.lines.expect("key b", 3), first.lines.drain()
        assert probe.ask("above %#x 0" % second.window, "ok") == "ok 1"
        assert wait_for(lambda: "_NET_WM_STATE_ABOVE" not in session.window_property(second.window, "_NET_WM_STATE"))
        # A window that is gone cannot be activated.
        second.terminate()
        second.wait()
        assert probe.ask("activate %#x" % second.window, "ok") == "ok 0"


@case
def capture_goes_to_clipboard_as_png(context):
    # Read through shared memory where the server has MIT-SHM, else with XGetImage.
    for without, shared in (((), "1"), (("MIT-SHM",), "0")):
        with Session(without=without) as session:
            probe = Probe(session, context)
            window = open_window(session, "Colour", color="20c040")
            session.xdotool("windowmove", "--sync", window.window, 100, 100)
            time.sleep(0.5)
            line = probe.ask("capture 150 200 270 280", "picture")
            parts = line.split()
            assert parts[1:4] == ["120", "80", "0x20c040"], line
            assert parts[5] == shared, (without, line)
            targets = session.run_out(["xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"]).decode()
            assert "image/png" in targets, targets
            png = session.run_out(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"])
            assert png.startswith(b"\x89PNG"), png[:8]
            pixel = subprocess.run(["convert", "png:-", "-format", "%[hex:p{5,5}] %w %h", "info:"], input=png,
                                   capture_output=True).stdout.decode()
            assert pixel.split() == ["20C040", "120", "80"], pixel
            # Partly off the screen: black there, the screen's part as it is.
            line = probe.ask("capture -20 -20 100 60", "picture")
            assert line.split()[1:4] == ["120", "80", "0x0"], line
            context.shot(session, "capture")


class Bus:
    """The session's bus, for calls from the tests."""

    def __init__(self, session):
        from gi.repository import Gio
        self.Gio = Gio
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        self.connection = Gio.DBusConnection.new_for_address_sync(session.env["DBUS_SESSION_BUS_ADDRESS"], flags,
                                                                  None, None)

    def call(self, service, path, method, signature=None, *args):
        from gi.repository import GLib
        interface, name = method.rsplit(".", 1)
        parameters = GLib.Variant(signature, args) if signature else None
        reply = self.connection.call_sync(service, path, interface, name, parameters, None,
                                          self.Gio.DBusCallFlags.NONE, 3000, None)
        return reply.unpack() if reply else None

    def get(self, service, path, interface, name):
        return self.call(service, path, "org.freedesktop.DBus.Properties.Get", "(ss)", interface, name)[0]

    def close(self):
        self.connection.close_sync(None)


def labels(layout):
    """The labels of a dbusmenu layout (id, properties, children), depth first."""
    _, props, children = layout
    found = [props["label"]] if "label" in props else []
    for child in children:
        found += labels(child)
    return found


@case
def tray_is_status_notifier_item_with_menu(context):
    with Session(watcher="host", tray=True) as session:
        probe = Probe(session, context)
        bus = Bus(session)
        assert probe.ask("tray add", "tray") == "tray 1 sni"
        assert session.watcher.lines.expect("registered", 3), "not registered with the watcher"
        items = bus.get("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                        "RegisteredStatusNotifierItems")
        assert len(items) == 1, items
        service = items[0]
        get = lambda name: bus.get(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", name)
        assert get("ToolTip")[2] == "Quelby" and get("Title") == "Quelby", get("ToolTip")
        assert get("ItemIsMenu") is False
        assert get("Menu") == "/MenuBar"
        assert get("Id") == "quelby" and get("Status") == "Active"
        (width, height, argb), = get("IconPixmap")
        # 16 x 16, ARGB in network byte order: a white diagonal on red.
        assert (width, height, len(argb)) == (16, 16, 16 * 16 * 4)
        assert bytes(argb[:8]) == b"\xff\xff\xff\xff\xff\xcc\x00\x00", bytes(argb[:8])
        revision, layout = bus.call(service, "/MenuBar", "com.canonical.dbusmenu.GetLayout", "(iias)", 0, -1, [])
        assert labels(layout) == ["_Show", "E_xit"], layout
        assert [child[1].get("type") for child in layout[2]] == [None, "separator", None], layout
        assert bus.call(service, "/MenuBar", "com.canonical.dbusmenu.AboutToShow", "(i)", 0) == (False,)
        assert bus.call(service, "/MenuBar", "com.canonical.dbusmenu.AboutToShowGroup", "(ai)", [0]) == ([], [])
        groups, = bus.call(service, "/MenuBar", "com.canonical.dbusmenu.GetGroupProperties", "(aias)", [1, 3], [])
        assert [(id, props["label"]) for id, props in groups] == [(1, "_Show"), (3, "E_xit")], groups
        # Activate shows the program as the Windows double click does: the
        # callback (a mouse move) with WM_LBUTTONDBLCLK.
        bus.call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate", "(ii)", 0, 0)
        assert probe.process.lines.expect("message 16962 512 1 515", 3), probe.process.lines.drain()
        from gi.repository import GLib
        bus.call(service, "/MenuBar", "com.canonical.dbusmenu.Event", "(isvu)", 3, "clicked", GLib.Variant("i", 0), 0)
        assert probe.process.lines.expect("menu mnuPopMenuExit", 3), probe.process.lines.drain()
        # A watcher that restarts knows no item: the item registers again.
        session.watcher.terminate()
        session.watcher.wait()
        session.watcher = session.start([sys.executable, os.path.join(HERE, "sni_watcher.py"), "--host"])
        assert session.watcher.lines.expect("registered " + service, 5), "the item did not register again"
        # The tip follows a change, converted from the ANSI code page.
        assert probe.ask("tray tip", "tray") == "tray 1 sni"
        assert get("ToolTip")[2] == "Quelby \u00e9t\u00e9", get("ToolTip")
        assert probe.ask("tray delete", "tray") == "tray 1 "
        assert session.watcher.lines.expect("gone", 3), "the item stayed registered"
        bus.close()


def docked_icon(session):
    """The absolute (x, y, width, height) of the icon of class "quelby" docked
    in the XEmbed tray's panel, or None."""
    lines = session.run_out(["xwininfo", "-root", "-tree"]).decode(errors="replace").splitlines()
    for i, line in enumerate(lines):
        if '("panel" "trayer")' not in line:
            continue
        depth = len(line) - len(line.lstrip())
        for inner in lines[i + 1:]:
            if len(inner) - len(inner.lstrip()) <= depth:
                break
            if '("quelby" "quelby")' in inner:
                size, absolute = inner.split()[-2:]
                width, height = (int(v) for v in size.split("+")[0].split("x"))
                x, y = (int(v) for v in absolute.lstrip("+").split("+"))
                if width > 1 and height > 1:
                    return x, y, width, height
    return None


@case
def tray_falls_back_to_xembed(context):
    # A watcher without a host shows no item: the icon docks into the tray.
    with Session(watcher="bare", tray=True) as session:
        probe = Probe(session, context)
        assert probe.ask("tray add", "tray") == "tray 1 xembed"
        icon = wait_for(lambda: docked_icon(session), 5)
        assert icon, "no icon in the XEmbed tray"
        bus = Bus(session)
        assert bus.get("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                       "RegisteredStatusNotifierItems") == []
        bus.close()
        context.shot(session, "xembed-tray")
        # A double click on the icon shows the program; the right button asks for the menu.
        x, y, width, height = icon
        session.xdotool("mousemove", "--sync", x + width // 2, y + height // 2)
        session.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        assert probe.process.lines.expect("message 16962 512 1 515", 3), probe.process.lines.drain()
        session.xdotool("click", "3")
        assert probe.process.lines.expect("message 16962 512 1 517", 3), probe.process.lines.drain()
        assert probe.ask("tray delete", "tray") == "tray 1 "
        assert wait_for(lambda: not docked_icon(session), 5), "the icon stayed in the tray"


@case
def hotkey_is_grabbed_with_lock_variants(context):
    with Session() as session:
        probe = Probe(session, context)
        target = open_window(session, "Target")
        session.xdotool("windowactivate", "--sync", target.window)
        assert probe.ask("hotkey", "hotkey") == "hotkey ok"
        session.xdotool("key", "ctrl+shift+F11")
        assert probe.process.lines.expect("pressed", 3)
        # With Num Lock on, the same key still reaches the program.
        session.xdotool("key", "Num_Lock")
        session.xdotool("key", "ctrl+shift+F11")
        assert probe.process.lines.expect("pressed", 3)
        session.xdotool("key", "Num_Lock")
        # Held: one press only.
        session.xdotool("keydown", "ctrl+shift+F11")
        time.sleep(1.0)
        session.xdotool("keyup", "ctrl+shift+F11")
        assert probe.process.lines.expect("pressed", 2)
        assert probe.process.lines.expect("pressed", 1) is None, "a held hotkey repeated"
        # The target window never saw the key.
        assert not [l for l in target.lines.drain() if l.startswith("key")]
        # A second program cannot take it.
        other = Probe(session, context)
        answer = other.ask("hotkey", "hotkey")
        assert answer.startswith("hotkey failed XGrabKey: BadAccess"), answer


def keymap(session):
    return session.run_out(["xmodmap", "-pke"])


@case
def keyboard_types_characters_and_reads_held_keys(context):
    # In each layout the keys of the current group: "z" and "y" swap places
    # between the US and the German layout; "\u03c9" is in neither and goes
    # through a spare keycode, mapped for that key and restored after it.
    for layout in ("us", "de"):
        with Session() as session:
            session.run_out(["setxkbmap", "-layout", layout])
            probe = Probe(session, context)
            target = open_window(session, "Typing target")
            session.xdotool("windowactivate", "--sync", target.window)
            before = keymap(session)
            text = "azy9 Z\u00e9\u20ac\u03c9!"
            assert probe.ask("type " + text, "typed", 10) == "typed ok"
            received = ""
            end = time.monotonic() + 3
            while len(received) < len(text) and time.monotonic() < end:
                line = target.lines.expect("key", 0.5)
                if line:
                    received += line[4:]
            assert received == text, (layout, received, text)
            assert keymap(session) == before, "the keyboard map was not restored"
            session.xdotool("keydown", "shift")
            assert probe.ask("held 10", "held") == "held 1"
            session.xdotool("keyup", "shift")
            assert probe.ask("held 10", "held") == "held 0"
