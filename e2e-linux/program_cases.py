"""Cases of the quelby program itself on a Linux desktop, driven with real
clicks and keys (xdotool): the tray icon on a StatusNotifierItem host and in
the XEmbed tray, the launcher, the notes and the zoom."""
import os
import shutil
import tempfile
import time

from desktop_session import HERE, Session, wait_for
from registry import case
from services_cases import Bus, docked_icon, labels, open_window
from gi.repository import GLib

MAIN_TITLE = "Quelby - Utility for Windows"
TPP = 15  # twips per pixel at 96 DPI
MAIN_CLIENT_HEIGHT = 3660 // TPP


class Program:
    def __init__(self, session, context, files=None):
        """files: {name: bytes} put into the data folder before the start."""
        self.session = session
        self.data = tempfile.mkdtemp(prefix="quelby-e2e-")
        for name, data in (files or {}).items():
            with open(os.path.join(self.data, name), "wb") as stream:
                stream.write(data)
        session.env["QUELBY_DATA_DIR"] = self.data
        session.env["QUELBY_NO_KEYRING"] = "1"
        self.process = session.start([context.binary("quelby")])

    def file(self, name):
        path = os.path.join(self.data, name)
        return open(path, "rb").read() if os.path.exists(path) else None

    def window(self, title, timeout=5):
        """The program's visible window of that caption, or 0."""
        def find():
            for line in self.session.xdotool("search", "--all", "--onlyvisible", "--pid", self.process.pid, "--name",
                                             "^%s" % title).split():
                return int(line)
            return 0
        return wait_for(find, timeout) or 0

    def mapped(self, window):
        return "IsViewable" in self.session.run_out(["xwininfo", "-id", str(window)]).decode()

    def click(self, window, x, y, button=1):
        """A real click at (x, y) pixels of the window's client area."""
        self.session.xdotool("mousemove", "--window", window, "--sync", x, y)
        self.session.xdotool("click", button)

    def main_button(self, window, left, top, size=855):
        """Clicks the main window's button at (left, top) twips, below its menu bar."""
        height = int(self.session.xdotool("getwindowgeometry", window).split("x")[-1])
        menu_bar = height - MAIN_CLIENT_HEIGHT
        self.click(window, (left + size // 2) // TPP, menu_bar + (top + size // 2) // TPP)

    def ended(self, timeout=5):
        try:
            return self.process.wait(timeout=timeout) is not None
        except Exception:
            return False

    def close(self):
        shutil.rmtree(self.data, ignore_errors=True)


def pixels_of(png, points, extra=None):
    """The hex colours of a PNG at the points, or the `extra` format's fields."""
    import subprocess
    fmt = extra or " ".join("%%[hex:p{%d,%d}]" % point for point in points)
    return subprocess.run(["convert", "png:-", "-format", fmt, "info:"], input=png,
                          capture_output=True).stdout.decode().split()


def sni_service(session, bus):
    assert session.watcher.lines.expect("registered", 5), "the program's item did not register"
    items = bus.get("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                    "RegisteredStatusNotifierItems")
    assert len(items) == 1, items
    return items[0]


@case
def program_tray_item_shows_hides_and_exits(context):
    with Session(watcher="host") as session:
        program = Program(session, context)
        bus = Bus(session)
        service = sni_service(session, bus)
        get = lambda name: bus.get(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", name)
        assert get("ToolTip")[2] == "Quelby", get("ToolTip")
        assert get("ItemIsMenu") is False
        (width, height, argb), *_ = get("IconPixmap")
        assert width > 0 and len(argb) == width * height * 4
        _, layout = bus.call(service, get("Menu"), "com.canonical.dbusmenu.GetLayout", "(iias)", 0, -1, [])
        assert labels(layout) == ["_Show", "E_xit"], layout
        main = program.window(MAIN_TITLE)
        assert main, "no main window"
        context.shot(session, "program-main")
        # The launcher's tray button stores the program in the tray.
        program.main_button(main, 5880, 2640)
        assert wait_for(lambda: not program.mapped(main), 3), "the main window stayed up"
        # Activate on the item brings it back.
        bus.call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate", "(ii)", 10, 10)
        assert wait_for(lambda: program.mapped(main), 3), "Activate did not show the main window"
        # Minimized, it goes to the tray; the menu's Show brings it back.
        session.xdotool("windowminimize", "--sync", main)
        assert wait_for(lambda: not program.mapped(main), 3)
        bus.call(service, "/MenuBar", "com.canonical.dbusmenu.Event", "(isvu)", 1, "clicked", GLib.Variant("i", 0), 0)
        assert wait_for(lambda: program.mapped(main), 3), "Show did not show the main window"
        assert "_NET_WM_STATE_HIDDEN" not in session.window_property(main, "_NET_WM_STATE")
        # Exit ends the program and its item.
        bus.call(service, "/MenuBar", "com.canonical.dbusmenu.Event", "(isvu)", 3, "clicked", GLib.Variant("i", 0), 0)
        assert program.ended(), "Exit did not end the program"
        assert program.process.returncode == 0, program.process.returncode
        assert session.watcher.lines.expect("gone", 3), "the item stayed registered"
        bus.close()
        program.close()


@case
def program_xembed_icon_double_click_and_menu(context):
    with Session(tray=True) as session:
        program = Program(session, context)
        main = program.window(MAIN_TITLE)
        assert main, "no main window"
        icon = wait_for(lambda: docked_icon(session), 5)
        assert icon, "no icon in the XEmbed tray"
        context.shot(session, "program-xembed")
        program.main_button(main, 5880, 2640)
        assert wait_for(lambda: not program.mapped(main), 3)
        x, y, width, height = icon
        session.xdotool("mousemove", "--sync", x + width // 2, y + height // 2)
        session.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        assert wait_for(lambda: program.mapped(main), 3), "the double click did not show the main window"
        # The right button (the pointer is still over the icon) pops up the
        # program's menu; its access key x is Exit.
        session.xdotool("click", "3")
        time.sleep(0.5)
        context.shot(session, "program-xembed-menu")
        session.xdotool("key", "x")
        assert program.ended(), "Exit from the tray menu did not end the program"
        assert not docked_icon(session)
        program.close()


@case
def program_launcher_button_opens_its_tool(context):
    # The Password button opens the password window and hides the launcher
    # (the Zoom button has the zoom's own case, Navigation the notes').
    with Session(watcher="host") as session:
        program = Program(session, context)
        main = program.window(MAIN_TITLE)
        assert main
        program.main_button(main, 240, 1200 + 240)
        password = program.window("MoPassword")
        assert password, "the password button opened no password window"
        assert wait_for(lambda: not program.mapped(main), 3), "the main window stayed up"
        program.close()


@case
def program_zoom_follows_pointer_and_fills_clipboard(context):
    with Session(watcher="host") as session:
        # Two blocks: the capture's upper rows lie on the first, the rest
        # (where the zoom window comes) on the second.
        colour = open_window(session, "Colour block", color="2050e0/e0a020")
        session.xdotool("windowmove", "--sync", colour.window, 500, 300)
        program = Program(session, context)
        main = program.window(MAIN_TITLE)
        assert main
        program.main_button(main, 240, 240)
        hint = program.window("Quelby$", 5)
        assert hint, "no hint before the zoom"
        session.xdotool("windowactivate", "--sync", hint)
        session.xdotool("key", "Return")
        zoom = program.window("SpotZoom", 5)
        assert zoom, "no zoom window"
        # The pointer over the colour block: the zoom comes beside it and the
        # clipboard holds the block's colour, never the zoom window itself.
        session.xdotool("mousemove", "--sync", 650, 430)
        def captured():
            png = session.run_out(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"], timeout=3)
            if not png.startswith(b"\x89PNG"):
                return None
            return png
        time.sleep(1.0)
        png = wait_for(captured, 3)
        assert png, "the clipboard holds no image/png"
        # The capture is 120 x 80 pixels from 35 left and 20 above the
        # pointer. The zoom window sits beside the pointer over the capture's
        # lower right part, showing the first block there: the capture holds
        # what lies beneath the zoom, the second block, and nothing else.
        assert pixels_of(png, [], "%w %h %k") == ["120", "80", "2"], pixels_of(png, [], "%w %h %k")
        points = [(0, 0), (119, 0), (0, 79), (70, 40), (100, 50), (119, 79)]
        assert pixels_of(png, points) == ["2050E0", "2050E0"] + ["E0A020"] * 4, pixels_of(png, points)
        # The zoom paints the capture into its window: the block's colour, not the window's own grey.
        shot = os.path.join(tempfile.mkdtemp(), "zoom.png")
        session.screenshot(shot)
        geometry = session.run_out(["xwininfo", "-id", str(zoom)]).decode()
        zx = int(geometry.split("Absolute upper-left X:")[1].split()[0])
        zy = int(geometry.split("Absolute upper-left Y:")[1].split()[0])
        painted = pixels_of(open(shot, "rb").read(), [(zx + 10, zy + 10), (zx + 60, zy + 70)])
        assert painted == ["2050E0", "E0A020"], painted
        position = session.xdotool("getwindowgeometry", zoom)
        context.shot(session, "program-zoom")
        # Moved with the pointer.
        session.xdotool("mousemove", "--sync", 300, 600)
        assert wait_for(lambda: session.xdotool("getwindowgeometry", zoom) != position, 3), "the zoom did not follow"
        program.close()


NOTED_TITLE = "Caf\u00e9 \u2013 Noted window"
NOTE_TEXT = "Save before closing"


def near_right_edge(session, window, screen_width=1024):
    """True when the window's right edge stays 700 twips (47 pixels, within its frame) from the screen's."""
    def right():
        text = session.xdotool("getwindowgeometry", window)
        x = int(text.split("Position: ")[1].split(",")[0])
        return x + int(text.split("Geometry: ")[1].split("x")[0])
    first = right()
    time.sleep(0.2)
    return first == right() and 40 <= screen_width - first <= 56


def fixture(name):
    return open(os.path.join(HERE, "fixtures", name), "rb").read()


@case
def program_notes_add_a_note_and_pop_up_without_focus(context):
    with Session(watcher="host") as session:
        program = Program(session, context)
        main = program.window(MAIN_TITLE)
        assert main
        program.main_button(main, 240, 2400 + 240)
        # It opens minimized.
        notes = wait_for(lambda: int((session.xdotool("search", "--all", "--pid", program.process.pid, "--name",
                                                      "^Navigation Notes$") or "0").split()[0]), 5)
        assert notes, "no notes window"
        target = open_window(session, NOTED_TITLE)
        session.xdotool("windowactivate", "--sync", target.window)
        # The add-a-note view, minimized; the user restores it and types the note.
        time.sleep(1.5)
        assert program.file("navilist.dat") == b"", "the list file is not made empty at the opening"
        session.xdotool("windowactivate", "--sync", notes)
        assert wait_for(lambda: "_NET_WM_STATE_ABOVE" in session.window_property(notes, "_NET_WM_STATE"), 3), \
            "the restored add-a-note view is not kept above"
        # It moves to the bottom-right corner: click once it is there.
        assert wait_for(lambda: near_right_edge(session, notes), 3), session.xdotool("getwindowgeometry", notes)
        program.click(notes, 60, 70)
        session.xdotool("type", "--delay", "15", NOTE_TEXT)
        context.shot(session, "program-notes-add")
        program.click(notes, 184, 68)
        assert wait_for(lambda: program.file("navilist.dat") == fixture("navilist-one-note.dat"), 3), \
            "navilist.dat differs from the Windows program's"
        assert program.file("navilist.bak") == fixture("navilist-empty.dat")
        # With the noted window on top, the note view comes up above it while
        # the keyboard stays in the noted window.
        session.xdotool("windowactivate", "--sync", target.window)
        assert wait_for(lambda: session.xdotool("getwindowname", notes) == "Notes: " + NOTED_TITLE, 3), \
            session.xdotool("getwindowname", notes)
        assert wait_for(lambda: program.mapped(notes), 3)
        assert "_NET_WM_STATE_ABOVE" in session.window_property(notes, "_NET_WM_STATE")
        time.sleep(0.8)
        assert session.active_window() == target.window, "the note view took the activation"
        target.lines.drain()
        session.xdotool("type", "--delay", "20", "ok")
        assert target.lines.expect("key k", 3), target.lines.seen[-5:]
        context.shot(session, "program-notes-view")
        program.close()


@case
def program_tray_context_menu_is_the_programs_menu(context):
    # A host that shows no menu of its own asks for it with ContextMenu: the
    # program pops up its tray menu at the pointer; its access key x is Exit.
    with Session(watcher="host") as session:
        program = Program(session, context)
        bus = Bus(session)
        service = sni_service(session, bus)
        assert program.window(MAIN_TITLE)
        session.xdotool("mousemove", "--sync", 400, 300)
        bus.call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem.ContextMenu", "(ii)", 400, 300)
        time.sleep(0.5)
        context.shot(session, "program-context-menu")
        session.xdotool("key", "x")
        assert program.ended(), "Exit from the pop-up menu did not end the program"
        bus.close()
        program.close()
