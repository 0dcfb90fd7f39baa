#!/usr/bin/env python3
"""Reads the launcher the way a screen reader does, over the accessibility bus.

Finds Tilewarden among the desktop's applications, checks that its grid list names the
tiles of the shown page (the fixture's desktop entries, in order) with a press action,
that a search is announced through a notification, and that the accessible focus follows
the keyboard's ring: Down puts it on the first tile, Right moves it to the second.

Usage: atspi_tree.py FIRST_NAME SECOND_NAME ... (the tile names of the first page, in order)
Exits 1 on any failure, naming each.
"""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

GRID_NAME = "Application Grid"
failures = []


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    failures.append(message)


def pump():
    """Delivers the events that arrived, without waiting."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(seconds, probe):
    """Calls probe until it returns something true, for at most `seconds`; that value or None."""
    deadline = time.monotonic() + seconds
    while True:
        pump()
        try:
            value = probe()
        except Exception:  # an object that went away while being read: try again
            value = None
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.05)


def fresh(obj):
    """The object with nothing remembered about it: names, children and states read anew."""
    obj.clearCache()
    return obj


def find_application():
    desktop = fresh(pyatspi.Registry.getDesktop(0))
    for app in desktop:
        if app is not None and app.name == "Tilewarden":
            return app
    return None


def find(obj, predicate, depth=0):
    if obj is None or depth > 12:
        return None
    if predicate(obj):
        return obj
    for child in fresh(obj):
        found = find(child, predicate, depth + 1)
        if found is not None:
            return found
    return None


def grid_list(app):
    return find(app, lambda o: o.getRole() == pyatspi.ROLE_LIST and o.name == GRID_NAME)


def tile_names(grid):
    return [child.name for child in fresh(grid)]


def focused_tile(grid):
    for child in fresh(grid):
        if fresh(child).getState().contains(pyatspi.STATE_FOCUSED):
            return child.name
    return None


def main():
    expected = sys.argv[1:]
    app = wait_for(10, find_application)
    if app is None:
        fail("Tilewarden is not among the accessibility bus's applications")
        return
    grid = wait_for(10, lambda: grid_list(app))
    if grid is None:
        fail(f"no list named {GRID_NAME!r} in Tilewarden's tree")
        return

    print("--- the grid list names the tiles of the shown page")
    names = wait_for(5, lambda: tile_names(grid) == expected and tile_names(grid))
    if names is None:
        fail(f"the grid's children are {tile_names(grid)}, not {expected}")
    first = fresh(grid).getChildAtIndex(0)
    if first.getRole() != pyatspi.ROLE_LIST_ITEM:
        fail(f"a tile's role is {first.getRoleName()!r}, not list item")
    description = first.description
    if description != f"App, 1 of {len(expected)}":
        fail(f"the first tile's description is {description!r}")
    action = first.queryAction()
    if "Press" not in [action.getName(i) for i in range(action.nActions)]:
        fail("the first tile has no Press action")

    print("--- a search is announced with its result count")
    spoken = []

    def heard(event):
        source = event.source
        if event.detail1 and source is not None and source.getRole() == pyatspi.ROLE_NOTIFICATION:
            spoken.append(source.name)

    pyatspi.Registry.registerEventListener(heard, "object:state-changed:showing")
    subprocess.run(["xdotool", "type", "--delay", "30", "gamm"], check=True)
    if wait_for(5, lambda: "1 result" in spoken) is None:
        fail(f"typing a search announced {spoken}, not '1 result'")
    if wait_for(5, lambda: tile_names(grid) == ["Gamma Tool"]) is None:
        fail(f"while searching the grid names {tile_names(grid)}")
    pyatspi.Registry.deregisterEventListener(heard, "object:state-changed:showing")
    subprocess.run(["xdotool", "key", "--delay", "30", "BackSpace", "BackSpace", "BackSpace", "BackSpace"],
                   check=True)
    if wait_for(5, lambda: tile_names(grid) == expected) is None:
        fail(f"after the search was cleared the grid names {tile_names(grid)}")

    print("--- the accessible focus follows the ring")
    subprocess.run(["xdotool", "key", "Down"], check=True)
    if wait_for(5, lambda: focused_tile(grid) == expected[0]) is None:
        fail(f"after Down the focused tile is {focused_tile(grid)!r}, not {expected[0]!r}")
    subprocess.run(["xdotool", "key", "Right"], check=True)
    if wait_for(5, lambda: focused_tile(grid) == expected[1]) is None:
        fail(f"after Right the focused tile is {focused_tile(grid)!r}, not {expected[1]!r}")


if __name__ == "__main__":
    main()
    sys.exit(1 if failures else 0)
