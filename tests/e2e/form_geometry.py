#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Where widgets of a Qt Designer form sit in their dialog's client area, as "NAME X Y W H"
# a line: the sum of each one's own geometry and its parents' (the top-level widget's left
# out). The end-to-end tests click a dialog's controls where the form puts them, so a form
# that moves a control moves the click with it. A widget missing, or placed by a layout (no
# geometry), is named on standard error, and the exit status is 1.
#
# With --tab, each widget's place in the form's tab order instead (0 the first, which has
# the keyboard when the dialog opens) and the number of places: "NAME INDEX COUNT".
#
# Usage: form_geometry.py [--tab] FORM.ui OBJECTNAME...
import sys
import xml.etree.ElementTree as ET


def complain(message):
    print(message, file=sys.stderr)
    return False


def rect_of(widget):
    for prop in widget.findall("property"):
        if prop.get("name") == "geometry":
            r = prop.find("rect")
            return [int(r.find(k).text) for k in ("x", "y", "width", "height")]
    return None


def find(widget, name, parents):
    if widget.get("name") == name:
        return parents + [widget]
    for child in widget.findall("widget"):
        found = find(child, name, parents + [widget])
        if found:
            return found
    return None


def tab_place(form, name):
    stops = [t.text for t in ET.parse(form).getroot().findall("tabstops/tabstop")]
    if name not in stops:
        return complain(f"{form}: {name} is not in the tab order")
    print(name, stops.index(name), len(stops))
    return True


def place(form, name):
    top = ET.parse(form).getroot().find("widget")
    chain = find(top, name, [])
    if not chain:
        return complain(f"{form}: no widget named {name}")
    x = y = 0
    w = h = None
    for widget in chain[1:]:
        rect = rect_of(widget)
        if rect is None:
            return complain(f"{form}: {widget.get('name')} has no geometry of its own (a layout places it)")
        x, y, w, h = x + rect[0], y + rect[1], rect[2], rect[3]
    print(name, x, y, w, h)
    return True


def main():
    args = sys.argv[1:]
    what = place
    if args[0] == "--tab":
        what = tab_place
        args = args[1:]
    found = [what(args[0], name) for name in args[1:]]
    sys.exit(0 if all(found) else 1)


main()
