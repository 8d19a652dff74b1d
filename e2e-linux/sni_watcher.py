#!/usr/bin/env python3
"""A StatusNotifierWatcher of the tests' own, on the session bus: it keeps the
items that register and, with --host, registers a host of its own so that
IsStatusNotifierHostRegistered is true. Each registration is printed as a line
"registered <service>" and a vanished item as "gone <service>"."""
import sys

from gi.repository import Gio, GLib

XML = """<node><interface name="org.kde.StatusNotifierWatcher">
 <method name="RegisterStatusNotifierItem"><arg type="s" name="service" direction="in"/></method>
 <method name="RegisterStatusNotifierHost"><arg type="s" name="service" direction="in"/></method>
 <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
 <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
 <property name="ProtocolVersion" type="i" access="read"/>
 <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
 <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
 <signal name="StatusNotifierHostRegistered"/>
</interface></node>"""

items = []
host = "--host" in sys.argv


def say(line):
    print(line, flush=True)


def on_call(conn, sender, path, iface, method, params, invocation):
    if method == "RegisterStatusNotifierItem":
        service = params.unpack()[0]
        # A bare object path names an item on the caller's own connection.
        if service.startswith("/"):
            service = sender + service
        if service not in items:
            items.append(service)
            Gio.bus_watch_name_on_connection(conn, service.split("/")[0], Gio.BusNameWatcherFlags.NONE, None,
                                             lambda c, name, s=service: vanished(conn, s))
        conn.emit_signal(None, path, iface, "StatusNotifierItemRegistered", GLib.Variant("(s)", (service,)))
        say("registered " + service)
    invocation.return_value(None)


def vanished(conn, service):
    if service in items:
        items.remove(service)
        say("gone " + service)


def on_get(conn, sender, path, iface, prop):
    if prop == "RegisteredStatusNotifierItems":
        return GLib.Variant("as", items)
    if prop == "IsStatusNotifierHostRegistered":
        return GLib.Variant("b", host)
    if prop == "ProtocolVersion":
        return GLib.Variant("i", 0)
    return None


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    node = Gio.DBusNodeInfo.new_for_xml(XML)
    bus.register_object("/StatusNotifierWatcher", node.interfaces[0], on_call, on_get, None)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                          GLib.Variant("(su)", ("org.kde.StatusNotifierWatcher", 4)), None,
                          Gio.DBusCallFlags.NONE, -1, None)
    if reply.unpack()[0] != 1:
        say("name taken")
        return 1
    say("watching")
    GLib.MainLoop().run()


if __name__ == "__main__":
    sys.exit(main())
