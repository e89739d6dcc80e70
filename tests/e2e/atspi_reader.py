#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads and works the running simulator through AT-SPI, as a screen reader does.

Usage: atspi_reader.py tree WINDOW-TITLE
       atspi_reader.py press WINDOW-TITLE CONTROL...
       atspi_reader.py listen WINDOW-TITLE SECONDS CONTROL...

tree prints every control that shows, depth first, one line each: role|name|description|states,
the states being those a reader tells (checked, sensitive, focusable, focused). press runs the press (or toggle)
action of each control in turn; a control is named by its accessible name, or by
name@description where two share a name ("Alarm@linke Alarmtaste"). listen does the same while
it hears the text and state changes of the window, and prints them for SECONDS afterwards:
type|name|description|detail1|text.
"""
import sys
import time

import pyatspi
from gi.repository import GLib

TOLD_STATES = [
    (pyatspi.STATE_CHECKED, "checked"),
    (pyatspi.STATE_SENSITIVE, "sensitive"),
    (pyatspi.STATE_FOCUSABLE, "focusable"),
    (pyatspi.STATE_FOCUSED, "focused"),
]
ACTIONS = ("Press", "Toggle")


def window(title, limit=20):
    """The top-level window of that title, once it shows: a dialog is there, hidden, from the
    program's start."""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None:
                continue
            for frame in app:
                if frame is not None and frame.name == title and showing(frame):
                    return frame
        time.sleep(0.1)
    sys.exit("atspi_reader: no window %r" % title)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def walk(node):
    for child in node:
        if child is None or not showing(child):
            continue
        yield child
        yield from walk(child)


def line(node):
    states = node.getState()
    told = [word for state, word in TOLD_STATES if states.contains(state)]
    return "%s|%s|%s|%s" % (node.getRoleName(), node.name, node.description, ",".join(told))


def find(top, wanted):
    name, _, description = wanted.partition("@")
    for node in walk(top):
        if node.name == name and (not description or node.description == description):
            return node
    sys.exit("atspi_reader: no control %r shows" % wanted)


def press(top, wanted):
    node = find(top, wanted)
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) in ACTIONS:
            if not actions.doAction(i):
                sys.exit("atspi_reader: %r refused its action" % wanted)
            return
    sys.exit("atspi_reader: %r has no press action" % wanted)


def listen(top, seconds, controls):
    heard = []

    def hear(event):
        try:
            source = event.source
            heard.append("%s|%s|%s|%s|%s" % (event.type, source.name, source.description,
                                             event.detail1, event.any_data))
        except Exception as error:  # a control gone while its event travelled
            heard.append("%s|?|?|%s|%s" % (event.type, event.detail1, error))

    kinds = ["object:text-changed:insert", "object:text-changed:delete",
             "object:state-changed:checked", "object:state-changed:sensitive"]
    pyatspi.Registry.registerEventListener(hear, *kinds)

    def work():
        for wanted in controls:
            press(top, wanted)
            time.sleep(0.15)  # the operator's pace
        GLib.timeout_add(int(seconds * 1000), stop)
        return False

    def stop():
        pyatspi.Registry.stop()
        return False

    GLib.idle_add(work)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(hear, *kinds)
    for entry in heard:
        print(entry)


def main():
    command, title = sys.argv[1], sys.argv[2]
    top = window(title)
    if command == "tree":
        for node in walk(top):
            print(line(node))
    elif command == "press":
        for wanted in sys.argv[3:]:
            press(top, wanted)
            time.sleep(0.15)
    elif command == "listen":
        listen(top, float(sys.argv[3]), sys.argv[4:])
    else:
        sys.exit(__doc__)


main()
