#!/usr/bin/python3
"""Reads and works Harmovo through the accessibility tree, as a screen reader does (AT-SPI).

Run with Debian's /usr/bin/python3 (python3-pyatspi). The application is found by its name
on the accessibility bus of DBUS_SESSION_BUS_ADDRESS. Regions and controls are found by what a
screen reader calls them: their accessible name, the label that labels them, or their
description (a list is named by its current item on this desktop). Every wait polls with a
deadline, so a loaded machine is slow, never wrong.

  harmovo_atspi.py [--app NAME] tree                 one line per object: role, name, text
  harmovo_atspi.py [--app NAME] read NAME            the text of the object called NAME
  harmovo_atspi.py [--app NAME] wait NAME REGEX SECS waits until that text matches; prints it
  harmovo_atspi.py [--app NAME] press NAME SECS      runs the press action of NAME once it has one
  harmovo_atspi.py [--app NAME] open NAME            opens the list called NAME (its menu
                                                     action) and waits until it shows
  harmovo_atspi.py [--app NAME] listen FILE          writes what is announced and changed, one
                                                     line each, until ended (TERM)
Exit status: 0 done, 1 not found or timed out (the reason on stderr).
"""

import argparse
import re
import signal
import sys
import time

import pyatspi

POLL = 0.1


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def find_app(name, seconds=30):
    deadline = time.monotonic() + seconds
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        if time.monotonic() > deadline:
            fail("no application %r on the accessibility bus" % name)
        time.sleep(POLL * 5)


def walk(obj):
    yield obj
    # A list's items are its own business (and the instruments are many).
    if obj.getRole() == pyatspi.ROLE_COMBO_BOX:
        return
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def text_of(obj):
    try:
        text = obj.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return obj.name or ""


def labels_of(obj):
    names = []
    for relation in obj.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                names.append(relation.getTarget(i).name)
    return names


def find(app, name):
    """The object a screen reader calls name: by name, then label, then description."""
    objects = [o for o in walk(app) if o.getRole() != pyatspi.ROLE_APPLICATION]
    for test in (lambda o: o.name == name,
                 lambda o: name in labels_of(o),
                 lambda o: o.description == name):
        for obj in objects:
            if test(obj):
                return obj
    return None


def until(seconds, attempt, what):
    deadline = time.monotonic() + seconds
    while True:
        try:
            result = attempt()
        except Exception:  # an object that went while we looked: look again
            result = None
        if result is not None:
            return result
        if time.monotonic() > deadline:
            fail("timed out after %ss: %s" % (seconds, what()))
        time.sleep(POLL)


def cmd_tree(app, _args):
    for obj in walk(app):
        states = obj.getState()
        shown = "" if states.contains(pyatspi.STATE_SHOWING) else " (hidden)"
        print("%s|%s|%s|%s%s" % (obj.getRoleName(), obj.name, text_of(obj).replace("\n", " "),
                                 ",".join(labels_of(obj)), shown))


def cmd_read(app, args):
    obj = find(app, args.name)
    if obj is None:
        fail("nothing called %r" % args.name)
    print(text_of(obj))


def cmd_wait(app, args):
    pattern = re.compile(args.regex)
    last = {"text": None}

    obj = until(args.seconds, lambda: find(app, args.name), lambda: "nothing called %r" % args.name)

    def attempt():
        last["text"] = text_of(obj)
        return last["text"] if pattern.fullmatch(last["text"]) else None

    print(until(args.seconds, attempt, lambda: "%r reads %r" % (args.name, last["text"])))


def cmd_press(app, args):
    def attempt():
        obj = find(app, args.name)
        if obj is None or not obj.getState().contains(pyatspi.STATE_SHOWING):
            return None
        action = obj.queryAction()
        for i in range(action.nActions):
            if action.getName(i) == "Press":
                return action.doAction(i) or True
        return None

    until(args.seconds, attempt, lambda: "no pressable %r" % args.name)


def cmd_open(app, args):
    obj = find(app, args.name)
    if obj is None:
        fail("nothing called %r" % args.name)
    action = obj.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "ShowMenu" not in names:
        fail("%r cannot open (actions %r)" % (args.name, names))
    action.doAction(names.index("ShowMenu"))

    def shown():
        popup = obj.getChildAtIndex(0)
        return True if popup is not None and popup.getState().contains(
            pyatspi.STATE_SHOWING) else None

    until(10, shown, lambda: "the list %r did not open" % args.name)


def cmd_listen(app, args):
    out = open(args.file, "w", buffering=1)

    def name_of(obj):
        return obj.name or ",".join(labels_of(obj))

    def heard(event):
        try:
            source = event.source
            if event.type.startswith("object:state-changed:showing"):
                # A notification that shows is spoken at once by a screen reader.
                # Each announcement is a notification of its own, named by its words, under
                # the region that makes it.
                if event.detail1 and source.getRole() == pyatspi.ROLE_NOTIFICATION:
                    out.write("announce\t%s\t%s\n" % (name_of(source.parent), source.name))
            elif event.type.startswith("object:text-changed:insert"):
                out.write("text\t%s\t%s\n" % (name_of(source), event.any_data))
        except Exception as error:  # a source gone meanwhile
            out.write("error\t%s\n" % error)

    # Descriptions too, as a screen reader listens: the client's cache of them follows.
    pyatspi.Registry.registerEventListener(heard, "object:state-changed:showing",
                                           "object:text-changed:insert",
                                           "object:property-change:accessible-description")
    signal.signal(signal.SIGTERM, lambda *_: pyatspi.Registry.stop())
    out.write("listening\n")
    pyatspi.Registry.start()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", default="harmovo")
    commands = parser.add_subparsers(dest="command", required=True)
    commands.add_parser("tree").set_defaults(run=cmd_tree)
    read = commands.add_parser("read")
    read.add_argument("name")
    read.set_defaults(run=cmd_read)
    wait = commands.add_parser("wait")
    wait.add_argument("name")
    wait.add_argument("regex")
    wait.add_argument("seconds", type=float)
    wait.set_defaults(run=cmd_wait)
    press = commands.add_parser("press")
    press.add_argument("name")
    press.add_argument("seconds", type=float)
    press.set_defaults(run=cmd_press)
    show = commands.add_parser("open")
    show.add_argument("name")
    show.set_defaults(run=cmd_open)
    listen = commands.add_parser("listen")
    listen.add_argument("file")
    listen.set_defaults(run=cmd_listen)
    args = parser.parse_args()
    args.run(find_app(args.app), args)


if __name__ == "__main__":
    main()
