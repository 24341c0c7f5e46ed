#!/usr/bin/python3
"""A stand-in for the desktop portal's global shortcuts, for the keyer's end-to-end tests.

Owns org.freedesktop.portal.Desktop on the session bus of DBUS_SESSION_BUS_ADDRESS and serves
org.freedesktop.host.portal.Registry and org.freedesktop.portal.GlobalShortcuts as strictly as
the real portal does: a host program must register its application id before anything else,
CreateSession needs handle_token and session_handle_token and answers the session handle as a
string, each session binds once, and Response, Activated and Deactivated go to the caller
alone. A test drives it through org.kelvado.test.FakePortal.Activate(shortcut id).

Usage: fake_portal.py LOG [--decline-bind]
Writes one tab-separated line per event to LOG: "ready", "register <app id>",
"session <handle>", "bind <id> <description> <preferred trigger>", "close <handle>",
"activate <id>".
"""

import sys

from gi.repository import Gio, GLib

PATH = "/org/freedesktop/portal/desktop"
NOT_ALLOWED = "org.freedesktop.portal.Error.NotAllowed"
INVALID = "org.freedesktop.portal.Error.InvalidArgument"

INTERFACES = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.freedesktop.host.portal.Registry">
    <method name="Register">
      <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/>
      <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
    <signal name="Activated">
      <arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/>
    </signal>
    <signal name="Deactivated">
      <arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.kelvado.test.FakePortal">
    <method name="Activate"><arg type="s" direction="in"/></method>
  </interface>
  <interface name="org.freedesktop.portal.Session">
    <method name="Close"/>
  </interface>
</node>""")
REGISTRY, SHORTCUTS, CONTROL, SESSION = INTERFACES.interfaces


class FakePortal:
    def __init__(self, log_path, decline_bind):
        self.log_file = open(log_path, "a", encoding="utf-8")
        self.decline_bind = decline_bind
        self.app_ids = {}  # sender -> registered application id
        self.callers = set()  # senders that have called a portal method
        self.sessions = {}  # handle -> {"sender", "bound": [shortcut ids]}
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        for interface in (REGISTRY, SHORTCUTS, CONTROL):
            self.bus.register_object(PATH, interface, self.method, self.property, None)
        Gio.bus_own_name_on_connection(
            self.bus, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
            lambda *_: self.log("ready"), lambda *_: sys.exit("name lost"))

    def log(self, *fields):
        self.log_file.write("\t".join(fields) + "\n")
        self.log_file.flush()

    def property(self, connection, sender, path, interface, name):
        return GLib.Variant("u", 1)

    def method(self, connection, sender, path, interface, name, parameters, invocation):
        handler = getattr(self, name)
        handler(sender, *parameters.unpack(), invocation=invocation)

    def Register(self, sender, app_id, options, invocation):
        if sender in self.app_ids or sender in self.callers:
            return invocation.return_dbus_error(NOT_ALLOWED, "registered too late")
        self.app_ids[sender] = app_id
        self.log("register", app_id)
        invocation.return_value(None)

    def request_path(self, sender, options, invocation):
        self.callers.add(sender)
        token = options.get("handle_token")
        if not token:
            invocation.return_dbus_error(INVALID, "handle_token is required")
            return None
        path = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)
        invocation.return_value(GLib.Variant("(o)", (path,)))
        return path

    def respond(self, sender, path, response, results):
        self.bus.emit_signal(sender, path, "org.freedesktop.portal.Request", "Response",
                             GLib.Variant("(ua{sv})", (response, results)))

    def CreateSession(self, sender, options, invocation):
        if not self.app_ids.get(sender):
            self.callers.add(sender)
            return invocation.return_dbus_error(NOT_ALLOWED, "An app id is required")
        session_token = options.get("session_handle_token")
        if not session_token:
            return invocation.return_dbus_error(INVALID, "session_handle_token is required")
        path = self.request_path(sender, options, invocation)
        if path is None:
            return
        handle = "%s/session/%s/%s" % (PATH, sender[1:].replace(".", "_"), session_token)
        self.sessions[handle] = {"sender": sender, "bound": None}
        self.bus.register_object(handle, SESSION, self.method, None, None)
        self.log("session", handle)
        self.respond(sender, path, 0, {"session_handle": GLib.Variant("s", handle)})

    def BindShortcuts(self, sender, handle, shortcuts, parent_window, options, invocation):
        session = self.sessions.get(handle)
        if session is None or session["sender"] != sender:
            return invocation.return_dbus_error(NOT_ALLOWED, "Invalid session")
        if session["bound"] is not None:
            return invocation.return_dbus_error(NOT_ALLOWED, "already bound")
        path = self.request_path(sender, options, invocation)
        if path is None:
            return
        if self.decline_bind:
            session["bound"] = []
            return self.respond(sender, path, 1, {})
        session["bound"] = [shortcut_id for shortcut_id, _ in shortcuts]
        for shortcut_id, properties in shortcuts:
            self.log("bind", shortcut_id, properties.get("description", ""),
                     properties.get("preferred_trigger", ""))
        bound = [(shortcut_id, {"description": GLib.Variant("s", properties.get("description", "")),
                                "trigger_description": GLib.Variant("s", shortcut_id)})
                 for shortcut_id, properties in shortcuts]
        self.respond(sender, path, 0, {"shortcuts": GLib.Variant("a(sa{sv})", bound)})

    def Close(self, sender, invocation):
        handle = invocation.get_object_path()
        if self.sessions.pop(handle, None) is not None:
            self.log("close", handle)
        invocation.return_value(None)

    def Activate(self, sender, shortcut_id, invocation):
        for handle, session in self.sessions.items():
            if shortcut_id in (session["bound"] or []):
                self.log("activate", shortcut_id)
                stamp = GLib.get_monotonic_time() // 1000
                for signal in ("Activated", "Deactivated"):
                    self.bus.emit_signal(
                        session["sender"], PATH, "org.freedesktop.portal.GlobalShortcuts", signal,
                        GLib.Variant("(osta{sv})", (handle, shortcut_id, stamp, {})))
                return invocation.return_value(None)
        invocation.return_dbus_error(NOT_ALLOWED, "no session has bound " + shortcut_id)


if __name__ == "__main__":
    FakePortal(sys.argv[1], "--decline-bind" in sys.argv[2:])
    GLib.MainLoop().run()
