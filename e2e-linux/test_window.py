#!/usr/bin/env python3
"""A window of the tests' own: a title from the command line, a text box that
keeps the keyboard focus, and a log of every character it receives, one
"key <text>" line each on standard output, and "focus in/out". Every key
event is recorded too, with its time: "press <ms> <keycode> <state> <code
point of the character, 0 for none>" and "release <ms> <keycode>"."""
import sys
import time

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def recording_window(title, prefix):
    """A window whose text box keeps the focus, logging its key events."""
    window = Gtk.Window(title=title)
    window.set_default_size(300, 200)

    def on_release(widget, event):
        print("%srelease %d %d" % (prefix, time.monotonic() * 1000, event.hardware_keycode), flush=True)
        return False

    def on_key(widget, event):
        print("%spress %d %d %d %d" % (prefix, time.monotonic() * 1000, event.hardware_keycode, int(event.state),
                                       Gdk.keyval_to_unicode(event.keyval)), flush=True)
        if event.string:
            print(prefix + "key " + event.string.replace("\t", "<tab>").replace("\r", "<enter>"), flush=True)
        return False

    window.connect("key-press-event", on_key)
    window.connect("key-release-event", on_release)
    window.connect("focus-in-event", lambda *a: print(prefix + "focus in", flush=True))
    window.connect("focus-out-event", lambda *a: print(prefix + "focus out", flush=True))
    return window


def main():
    args = sys.argv[1:]
    second = None
    if "--second" in args:
        at = args.index("--second")
        second, switch_after = args[at + 1], int(args[at + 2])
        del args[at:at + 3]
    title = args[0]
    color = args[1] if len(args) > 1 else None
    window = recording_window(title, "")
    entry = Gtk.Entry()
    box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
    box.pack_start(entry, False, False, 0)
    if color:
        # Blocks of one colour each ("rrggbb" or "rrggbb/rrggbb", stacked),
        # for the screen capture to find.
        for shade in color.split("/"):
            area = Gtk.Box()
            area.set_name("colour")
            css = Gtk.CssProvider()
            css.load_from_data(("#colour { background-color: #%s; }" % shade).encode())
            area.get_style_context().add_provider(css, Gtk.STYLE_PROVIDER_PRIORITY_APPLICATION)
            box.pack_start(area, True, True, 0)
    window.add(box)
    window.connect("destroy", Gtk.main_quit)
    if second:
        other = recording_window(second, "second ")
        other.add(Gtk.Entry())
        other.move(400, 300)
        other.show_all()
        print("second window 0x%x" % other.get_window().get_xid(), flush=True)
        received = [0]

        def count(widget, event):
            if Gdk.keyval_to_unicode(event.keyval):
                received[0] += 1
                if received[0] == switch_after:
                    # The dialog comes up a moment after the key that asks for it.
                    GLib.timeout_add(30, lambda: other.present_with_time(event.time) and False)
            return False

        window.connect("key-press-event", count)
    window.show_all()
    print("window 0x%x" % window.get_window().get_xid(), flush=True)
    Gtk.main()


if __name__ == "__main__":
    main()
