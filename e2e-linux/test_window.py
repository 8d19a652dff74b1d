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
from gi.repository import Gdk, Gtk  # noqa: E402


def main():
    title = sys.argv[1]
    color = sys.argv[2] if len(sys.argv) > 2 else None
    window = Gtk.Window(title=title)
    window.set_default_size(300, 200)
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

    def on_release(widget, event):
        print("release %d %d" % (time.monotonic() * 1000, event.hardware_keycode), flush=True)
        return False

    def on_key(widget, event):
        print("press %d %d %d %d" % (time.monotonic() * 1000, event.hardware_keycode, int(event.state),
                                     Gdk.keyval_to_unicode(event.keyval)), flush=True)
        if event.string:
            print("key " + event.string.replace("\t", "<tab>").replace("\r", "<enter>"), flush=True)
        return False

    window.connect("key-press-event", on_key)
    window.connect("key-release-event", on_release)
    window.connect("focus-in-event", lambda *a: print("focus in", flush=True))
    window.connect("focus-out-event", lambda *a: print("focus out", flush=True))
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    print("window 0x%x" % window.get_window().get_xid(), flush=True)
    Gtk.main()


if __name__ == "__main__":
    main()
